/*
 * Registers the framework's component classes with the layout reader under their class names,
 * registers the icon class with the picture loader, and registers the menu classes in a separate
 * call.
 */
#include "framework/FrameworkClasses.h"

#include "framework/ExtCtrls.h"
#include "framework/ImgList.h"
#include "framework/Layout.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"

void RegisterFrameworkClasses() {
    RegisterComponentClass<TPanel>("TPanel");
    RegisterComponentClass<TImage>("TImage");
    RegisterComponentClass<TImageList>("TImageList");
    RegisterComponentClass<TLabel>("TLabel");
    TPicture::RegisterFileFormat("ico", RT_GROUP_ICON, MakeGraphic<TIcon>);
}

void RegisterMenuClasses() {
    RegisterComponentClass<TPopupMenu>("TPopupMenu");
    RegisterComponentClass<TMenuItem>("TMenuItem");
}
