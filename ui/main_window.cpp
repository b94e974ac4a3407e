// The main window: its controls as designed and its handlers.
#include "ui/main_window.h"

#include "lookup/lookup.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : Label1(new TLabel(this)), Edit1(new TEdit(this)), Button1(new TButton(this)), Memo1(new TMemo(this)),
      Edit3(new TEdit(this)), CheckBox1(new TCheckBox(this))
{
    SetName(u"Form1");
    SetCaption(u"Kelvarin  Vesk Ver 1.03    2011.5.29");
    SetClientSize(610, 234);

    Label1->SetName(u"Label1");
    Label1->SetBounds(8, 16, 64, 15);
    Label1->SetCaption(u"IPアドレス");

    Edit1->SetName(u"Edit1");
    Edit1->SetBounds(80, 16, 161, 23);
    Edit1->SetText(u"192.168.1.104");

    Button1->SetName(u"Button1");
    Button1->SetBounds(256, 16, 75, 25);
    Button1->SetCaption(u"変換");
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };

    Memo1->SetName(u"Memo1");
    Memo1->SetBounds(8, 56, 593, 129);
    Memo1->SetReadOnly(true);
    Memo1->SetScrollBars(TScrollStyle::ssVertical);

    Edit3->SetName(u"Edit3");
    Edit3->SetBounds(344, 16, 257, 23);
    Edit3->SetReadOnly(true);

    CheckBox1->SetName(u"CheckBox1");
    CheckBox1->SetBounds(8, 191, 97, 17);
    CheckBox1->SetCaption(u"ＨＯＳＴ");
}

void TForm1::Button1Click(TObject*)
{
    Screen->SetCursor(crHourGlass);
    try {
        if (CheckBox1->Checked())
            ForwardLookup();
        else
            ReverseLookup();
    } catch (...) {
        // Whatever the lookup raised (in practice address text that does not parse), the user sees
        // one fixed warning; the exception's own message is not shown.
        Application->MessageBox(u"デ－タが入力されていません", u"警告", MB_OK);
    }
    // The arrow, not crDefault: from the first conversion on it shows over every control.
    Screen->SetCursor(crArrow);
}
