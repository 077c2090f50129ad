#pragma once
// Image forms: a picture that stands behind a control (usually a form) and
// behind the controls on it that take their background from it. The picture
// repeats from the control's top left, or a fill (controls/ElFill.h) stands
// there in its place; a control on it asks for the part that lies beneath it,
// and is told when the picture changes.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Controls.h"

class TElImageForm;

// Sent to the controls on the image form's control when its picture changes;
// a control passes it on to its own children. LParam: the image form.
constexpr UINT ImageFormChangeMessage = 0x1CF5;

// A client's registration with an image form: OnChange runs, with the image
// form as sender, whenever the picture changes. Leaves its form as it goes.
class TImgFormChangeLink {
public:
    TImgFormChangeLink() = default;
    ~TImgFormChangeLink();
    TImgFormChangeLink(const TImgFormChangeLink&) = delete;
    TImgFormChangeLink& operator=(const TImgFormChangeLink&) = delete;

    // The image form this link is registered with, or nullptr.
    TElImageForm* Sender() const { return FSender; }
    TNotifyEvent OnChange;

private:
    friend class TElImageForm;
    TElImageForm* FSender = nullptr;
};

class TElImageForm : public TComponent {
public:
    explicit TElImageForm(TComponent* AOwner);
    // Its links are told no more; those that refer to it are told first.
    ~TElImageForm() override;

    const TBitmap& Picture() const { return FPicture; }
    // Loads the picture from a bitmap resource and tells the clients.
    void LoadPicture(const std::string& ResourceName);
    // What stands behind the control in place of the picture, laid over its
    // client area, or nullptr for the picture; the clients are told. Whoever
    // sets it takes it back before the fill goes (TElFill::SetImageForm).
    TBackgroundFill* BackgroundFill() const { return FBackgroundFill; }
    void SetBackgroundFill(TBackgroundFill* Value);
    // Neither a fill nor a picture: nothing to paint.
    bool Empty() const { return !FBackgroundFill && FPicture.Empty(); }

    // The control the picture stands behind; none once it is freed.
    TWinControl* Control() const { return FControl; }
    void SetControl(TWinControl* Value);
    // Control, or the owner when Control is unset: the control whose client
    // area the picture covers.
    TWinControl* RealControl() const;

    // Paints the picture, or the fill, into Rect of DC, where the DC's origin
    // stands for Origin in the client area of RealControl (without one, the
    // fill lies over Rect). An empty image form paints nothing.
    void PaintBackground(HDC DC, const RECT& Rect, POINT Origin) const;

    void RegisterChanges(TImgFormChangeLink* Link);
    void UnregisterChanges(TImgFormChangeLink* Link);
    // Tells the links, and the controls on RealControl by
    // ImageFormChangeMessage, that what stands behind them changed.
    void Changed();

    // Picture.Resource names a bitmap resource; Control names a control of
    // the layout. The clients hear of the loaded picture once, at the end.
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;
    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TBitmap FPicture;
    TBackgroundFill* FBackgroundFill = nullptr;
    TWinControl* FControl = nullptr;
    std::vector<TImgFormChangeLink*> FLinks;
};
