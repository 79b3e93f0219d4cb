#pragma once
// Unit C_Global_Form5: the root of the second form generation, the same
// tool-bar strip with a one-pixel white separator panel in the tool bar.

#include "forms-base/C_Global_Form.h"

class TF_Global_Form5 : public TForm {
    KORVA_CLASS(TF_Global_Form5, TForm)
public:
    explicit TF_Global_Form5(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TBevel *Bevel_Panel;
    TPanel *Panel_Separator_1;

};
