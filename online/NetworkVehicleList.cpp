#include "online/NetworkVehicleList.h"

namespace rh {

NetworkVehicleList* NetworkVehicleList::Instance() {
    if (NetworkVehicleList* list = cached.get()) return list;
    cached = {};
    TemplateRef asset = loadResource(kResourcePath);
    if (!asset) return nullptr;
    // The asset is an object holding the list; it stays hidden, and goes with the scene.
    ObjectRef holder = instantiate(asset);
    holder.hide();
    if (auto* list = holder.get<NetworkVehicleList>()) {
        cached = list;
        return list;
    }
    holder.destroy();
    return nullptr;
}

}  // namespace rh
