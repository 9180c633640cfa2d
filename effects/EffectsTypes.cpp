// The screen effects' registration list: every component under its game name, with the
// fields and operations that buttons, scene settings and the automation console reach.
#include "effects/EffectsTypes.h"

#include "effects/DestroyObject.h"
#include "effects/ObjectCloseTimer.h"
#include "effects/ObjectFadeIn.h"
#include "effects/ObjectScale.h"
#include "effects/PanelAnimation.h"
#include "effects/RotateMISC.h"

namespace rh {

// Fields and operations are looked up by exact, case-sensitive comparison with the strings given
// here, so a member renamed in C++ has to keep its old string or whatever names it no longer finds
// it.
void declareEffectsTypes(TypeRegistry& r) {
    // useLoadingBar is read once, in onStart, so a later write does nothing, while
    // UseUpdateFuncToCloseObject is read every frame. The routines are not declared, so
    // callOperation cannot reach them.
    r.component<ObjectCloseTimer>("ObjectCloseTimer")
        .field("CloseTime", &ObjectCloseTimer::CloseTime)
        .field("Panel", &ObjectCloseTimer::Panel)
        .field("CloseTheObject", &ObjectCloseTimer::CloseTheObject)
        .field("UseUpdateFuncToCloseObject", &ObjectCloseTimer::UseUpdateFuncToCloseObject)
        .field("TurnObjectsONafterClose", &ObjectCloseTimer::TurnObjectsONafterClose)
        .field("ChangeToScene", &ObjectCloseTimer::ChangeToScene)
        .field("useLoadingBar", &ObjectCloseTimer::useLoadingBar)
        .field("LoadingBar", &ObjectCloseTimer::LoadingBar);

    // FadeIn and FadeOut are read every frame, so writing them starts or stops a fade. With both
    // set and the default step and stop, 0.5 rises to 0.51 and drops back within one frame.
    r.component<ObjectFadeIn>("ObjectFadeIn")
        .field("BackgroundFadeObj", &ObjectFadeIn::BackgroundFadeObj)
        .field("BackgroundFade", &ObjectFadeIn::BackgroundFade)
        .field("FadeTimer", &ObjectFadeIn::FadeTimer)
        .field("FadeIn", &ObjectFadeIn::FadeIn)
        .field("FadeStop", &ObjectFadeIn::FadeStop)
        .field("FadeOut", &ObjectFadeIn::FadeOut)
        .field("HaveObjectActiveAfterFadeIn", &ObjectFadeIn::HaveObjectActiveAfterFadeIn)
        .field("ObjectSetActiveAfterFadeIn", &ObjectFadeIn::ObjectSetActiveAfterFadeIn);

    // onStart overwrites scaleChange from the three factors, so a value set before it is lost and
    // a factor written after it has no effect.
    r.component<ObjectScale>("ObjectScale")
        .field("TextScale", &ObjectScale::TextScale)
        .field("scaleChange", &ObjectScale::scaleChange)
        .field("MinValue", &ObjectScale::MinValue)
        .field("MaxValue", &ObjectScale::MaxValue)
        .field("ScaleFactorX", &ObjectScale::ScaleFactorX)
        .field("ScaleFactorY", &ObjectScale::ScaleFactorY)
        .field("ScaleFactorZ", &ObjectScale::ScaleFactorZ);

    // Here too onStart fills scaleChange from the factors. The final scales are compared afresh
    // every frame, and ClosePanel rereads the initial ones.
    r.component<PanelAnimation>("PanelAnimation")
        .field("PanelObj", &PanelAnimation::PanelObj)
        .field("scaleChange", &PanelAnimation::scaleChange)
        .field("ScaleFactorX", &PanelAnimation::ScaleFactorX)
        .field("ScaleFactorY", &PanelAnimation::ScaleFactorY)
        .field("ScaleFactorZ", &PanelAnimation::ScaleFactorZ)
        .field("InitialScaleX", &PanelAnimation::InitialScaleX)
        .field("InitialScaleY", &PanelAnimation::InitialScaleY)
        .field("InitialScaleZ", &PanelAnimation::InitialScaleZ)
        .field("FinalScaleX", &PanelAnimation::FinalScaleX)
        .field("FinalScaleY", &PanelAnimation::FinalScaleY)
        .field("FinalScaleZ", &PanelAnimation::FinalScaleZ)
        .operation("ClosePanel", &PanelAnimation::ClosePanel);

    // Read afresh each frame, so a write changes the spin from the next onFrame.
    r.component<RotateMISC>("RotateMISC")
        .field("X", &RotateMISC::X)
        .field("Y", &RotateMISC::Y)
        .field("Z", &RotateMISC::Z);

    // Timer is read once, on the first frame; a later write does not move the removal.
    r.component<DestroyObject>("DestroyObject").field("Timer", &DestroyObject::Timer);
}

}  // namespace rh
