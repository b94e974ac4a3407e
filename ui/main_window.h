// The main window: the input, the convert command, the result field and the log.
#pragma once

#include "vcl/forms.h"

class TForm1 : public TForm {
public:
    TForm1();

    TLabel* Label1;
    TEdit* Edit1;
    TButton* Button1;
    TMemo* Memo1;
    TEdit* Edit3;
    TCheckBox* CheckBox1;

    // The convert command: address to host name, or with the HOST box checked, host name to address.
    void Button1Click(TObject* Sender);
};

// The one main window, set when the program creates it.
extern TForm1* Form1;
