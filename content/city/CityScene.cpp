// The free-roam city the player drives and walks in.
#include "content/city/CityScene.h"

#include "content/city/CityLayout.h"
#include "content/city/CityLife.h"
#include "platform/Camera.h"
#include "platform/Environment.h"
#include "platform/Light.h"
#include "platform/Navigation.h"

namespace rh {

void buildCityScene() {
    // Half-metre cells keep the bake of a 300 m city short; people are 0.8 m across anyway.
    Navigation::BakeSettings bake;
    bake.cellSize = 0.5f;
    bake.cellHeight = 0.1f;
    Navigation::setBakeSettings(bake);

    ObjectRef sun = createObject("Sun");
    sun.add<Light>().shadows = Shadows::Soft;
    sun.setEulerAngles({50, 135, 0});
    createObject("Air").add<Environment>();

    const CityLayout::Built city = CityLayout::build();
    const CityLife::Settings life;
    CityLife::addPeople(city, life);
    CityLife::addTraffic(city, life);

    ObjectRef camera = createObject("Main Camera");
    camera.add<Camera>().fieldOfView = 60;
    camera.setPosition({0, 40, -120});
    camera.lookAt({0, 0, 0});
}

}  // namespace rh
