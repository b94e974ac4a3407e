// The main window: its controls as designed and its handlers.
#include "ui/main_window.h"

#include "lookup/lookup.h"

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : Label1(new TLabel(this)), Edit1(new TEdit(this)), Button1(new TButton(this)), Memo1(new TMemo(this)),
      Button3(new TButton(this)), Edit3(new TEdit(this)), Button4(new TButton(this)), CheckBox1(new TCheckBox(this))
{
    // Designed at 120 pixels per inch with a 15-pixel font; the library scales it to the screen.
    SetName(u"Form1");
    SetCaption(u"Kelvarin  Vesk Ver 1.03    2011.5.29");
    SetPixelsPerInch(120);
    Font()->SetName(u"ＭＳ Ｐゴシック");
    Font()->SetHeight(-15);
    SetColor(clBtnFace);
    SetPosition(228, 159);
    SetClientSize(610, 234);
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(biSystemMenu | biMinimize);
    OnCreate = [this](TObject* sender) { FormCreate(sender); };

    Label1->SetName(u"Label1");
    Label1->SetBounds(8, 16, 64, 15);
    Label1->SetCaption(u"IPアドレス");
    Label1->SetColor(clYellow);
    Label1->SetFocusControl(Edit1);

    Edit1->SetName(u"Edit1");
    Edit1->SetBounds(80, 16, 161, 23);
    Edit1->SetTabOrder(0);
    Edit1->SetText(kSampleAddress);

    Button1->SetName(u"Button1");
    Button1->SetBounds(256, 16, 75, 25);
    Button1->SetTabOrder(1);
    Button1->SetCaption(u"変換");
    // Enter in the input runs the convert command.
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };

    Memo1->SetName(u"Memo1");
    Memo1->SetBounds(8, 56, 593, 129);
    Memo1->SetTabOrder(2);
    Memo1->SetReadOnly(true);
    Memo1->SetScrollBars(TScrollStyle::ssVertical);
    Memo1->SetAccessibleName(u"ログ");
    Memo1->Lines()->Add(u"Memo1");
    // A screen reader speaks each line the log gains: the result of a conversion, where the focus is.
    Memo1->SetAnnounceNewLines(true);

    Button3->SetName(u"Button3");
    Button3->SetBounds(504, 200, 89, 25);
    Button3->SetTabOrder(3);
    Button3->SetCaption(u"終了");
    Button3->OnClick = [this](TObject* sender) { Button3Click(sender); };

    Edit3->SetName(u"Edit3");
    Edit3->SetBounds(344, 16, 257, 23);
    Edit3->SetTabOrder(4);
    Edit3->SetReadOnly(true);
    Edit3->SetAccessibleName(u"変換結果");

    Button4->SetName(u"Button4");
    Button4->SetBounds(376, 200, 75, 25);
    Button4->SetTabOrder(5);
    Button4->SetCaption(u"消去");
    Button4->OnClick = [this](TObject* sender) { Button4Click(sender); };

    CheckBox1->SetName(u"CheckBox1");
    CheckBox1->SetBounds(8, 191, 97, 17);
    CheckBox1->SetTabOrder(6);
    CheckBox1->SetCaption(u"ＨＯＳＴ");
    CheckBox1->OnClick = [this](TObject* sender) { CheckBox1Click(sender); };
}

void TForm1::FormCreate(TObject*)
{
    Memo1->Lines()->Clear();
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

void TForm1::CheckBox1Click(TObject*)
{
    if (CheckBox1->Checked()) {
        Label1->SetCaption(u"ＨＯＳＴ名");
        Edit1->SetText(kSampleHostName);
    } else {
        // Full-width, unlike the design-time caption.
        Label1->SetCaption(u"ＩＰアドレス");
        Edit1->SetText(kSampleAddress);
    }
    Edit3->SetText(u"");
}

void TForm1::Button4Click(TObject*)
{
    Memo1->Lines()->Clear();
    Edit3->SetText(u"");
}

void TForm1::Button3Click(TObject*)
{
    Close();
}
