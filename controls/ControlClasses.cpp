/*
 * Registers the button controls, and separately the helper components they use, with the layout
 * reader, so that a stored layout can create any of them by class name.
 */
#include "controls/ControlClasses.h"

#include "controls/ElFill.h"
#include "controls/ElHook.h"
#include "controls/ElImgFrm.h"
#include "controls/ElPopBtn.h"
#include "controls/ElSndMap.h"
#include "controls/VESKHyperGraphicButton.h"
#include "framework/Layout.h"

void RegisterControlClasses() {
    RegisterComponentClass<TElPopupButton>("TElPopupButton");
    RegisterComponentClass<TVESKHyperGraphicButton>("TVESKHyperGraphicButton");
}

// This can be called apart from RegisterControlClasses, and neither function calls the other.
void RegisterControlExtraClasses() {
    RegisterComponentClass<TElSoundMap>("TElSoundMap");
    RegisterComponentClass<TElImageForm>("TElImageForm");
    RegisterComponentClass<TElHook>("TElHook");
    RegisterComponentClass<TElFill>("TElFill");
}
