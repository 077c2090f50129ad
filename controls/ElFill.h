#pragma once
// Background fills: a colour, a gradient between two colours from left to
// right or from top to bottom, or a picture tiled, stretched or centred. A
// form or a panel paints its background with one (Control), and an image
// form paints one behind the controls on it (ImageForm).
//
// A fill paints every pixel it is asked for once, into the DC the control
// paints to, which is its off-screen picture when the control is double
// buffered: nothing is painted twice, so nothing flickers.

#include <windows.h>

#include <string>

#include "framework/Controls.h"

enum class TElFillKind {
    fkSolid,
    fkHorizontalGradient, // Color at the left edge, EndColor at the right
    fkVerticalGradient,   // Color at the top, EndColor at the bottom
    fkTiled,              // repeated from the top left
    fkStretched,          // to the area's size
    fkCentered            // at its own size, Color around it
};

class TElImageForm;

class TElFill : public TComponent, public TBackgroundFill {
public:
    explicit TElFill(TComponent* AOwner);
    // Lets go of its control and its image form.
    ~TElFill() override;

    TElFillKind Kind() const { return FKind; }
    void SetKind(TElFillKind Value);
    // The solid colour; a gradient's first colour; the colour around a
    // centred picture, beside a stretched one outside the area, and in place
    // of a picture the fill has none of.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // A gradient's last colour.
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value);
    // The picture of the tiled, stretched and centred kinds; a change of it
    // is a change of the fill.
    TBitmap& Picture() { return FPicture; }

    // The form or panel whose background the fill paints, or nullptr. A
    // control takes one fill: this one replaces any other it had. Raises for
    // a control of another kind, which has no background to paint.
    TWinControl* Control() const { return FControl; }
    void SetControl(TWinControl* Value);
    // The image form that paints the fill in place of its picture, laid over
    // its control's client area, or nullptr. An image form takes one fill:
    // this one replaces any other it had.
    TElImageForm* ImageForm() const { return FImageForm; }
    void SetImageForm(TElImageForm* Value);

    // Paints all of Rect: the fill laid over Area, and Color outside it
    // where the kind ends there (a gradient keeps its end colours, tiles go
    // on).
    void PaintFill(HDC DC, const RECT& Area, const RECT& Rect) const override;

    // Kind (fkSolid, ...), Color, EndColor, Picture.Resource; Control, a
    // form or panel of the layout, and ImageForm, an image form of it.
    bool SetProperty(const std::string& PropName, const TLayoutValue& Value) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Repaints the control with the controls on it, and tells the image form.
    void Changed();
    void PaintGradient(HDC DC, const RECT& Area, const RECT& Rect) const;
    void PaintPicture(HDC DC, const RECT& Area, const RECT& Rect) const;

    TElFillKind FKind = TElFillKind::fkSolid;
    TColor FColor = clBtnFace;
    TColor FEndColor = clWhite;
    TBitmap FPicture;
    TWinControl* FControl = nullptr;
    TElImageForm* FImageForm = nullptr;
};
