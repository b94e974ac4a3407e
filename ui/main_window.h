// The main window: the input, the convert command, the result field, the log, the mode switch,
// Clear and Exit.
#pragma once

#include "vcl/forms.h"

class TForm1 : public TForm {
public:
    // Builds the window as designed.
    TForm1();

    TLabel* Label1;       // the input's caption: IPアドレス, or ＨＯＳＴ名 in host-name mode
    TEdit* Edit1;         // the input: an address, or a host name
    TButton* Button1;     // 変換: the convert command
    TMemo* Memo1;         // the log, one line per report
    TButton* Button3;     // 終了: Exit
    TEdit* Edit3;         // the result field
    TButton* Button4;     // 消去: Clear
    TCheckBox* CheckBox1; // ＨＯＳＴ: the mode, checked for host name to address

    // Empties the log of its design-time line.
    void FormCreate(TObject* Sender);
    // The convert command: address to host name, or with the HOST box checked, host name to address.
    void Button1Click(TObject* Sender);
    // The mode switch: label and sample input of the new mode, and an empty result field.
    void CheckBox1Click(TObject* Sender);
    // Clear: empties the log and the result field.
    void Button4Click(TObject* Sender);
    // Exit: closes the window, which ends the program.
    void Button3Click(TObject* Sender);
};

// The one main window, set when the program creates it.
extern TForm1* Form1;

// The input that each mode starts with.
inline constexpr const char16_t* kSampleAddress = u"192.168.1.104";
inline constexpr const char16_t* kSampleHostName = u"www.example.com";
