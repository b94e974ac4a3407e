// The screen object: the screen-wide cursor and the screen's resolution.
#include "vcl/forms.h"

#include "vcl/peers.h"

TScreen::TScreen()
{
    Screen = this;
}

TScreen::~TScreen()
{
    // Comes first, so that the default cursor is shown again before the global pointer is cleared.
    SetCursor(crDefault);
    Screen = nullptr;
}

int TScreen::PixelsPerInch() const
{
    return vcl::Fronts::Peer(*Application)->LogicalDotsPerInch();
}

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    ShowCursor();
}

void TScreen::BoxOpened()
{
    ++boxesOpen_;
    ShowCursor();
}

void TScreen::BoxClosed()
{
    --boxesOpen_;
    ShowCursor();
}

void TScreen::ShowCursor()
{
    // An open box shows the arrow whatever `cursor_` says; the chosen cursor is kept and returns
    // once the count is back at 0.
    if (Application && vcl::Fronts::Peer(*Application))
        vcl::Fronts::Peer(*Application)->ShowCursor(boxesOpen_ > 0 ? crArrow : cursor_);
}
