#pragma once
// Unit C_Global_Form7: the third root, with the tool-bar strip, the grid
// variant of the Enter rule, and the provider flags of datasets saved
// through a data provider.

#include "forms-base/C_Global_Form.h"
#include "platform/db/Fields.h"

#include <QStringList>

class TDataSet;

class TCF_Global_Form7 : public TForm {
    KORVA_CLASS(TCF_Global_Form7, TForm)
public:
    explicit TCF_Global_Form7(TComponent *AOwner);

    TPanel *Panel_ToolBar;
    TPanel *Panel_TopToolBar;
    TToolBar *ToolBar1;
    TBevel *Bevel_Panel;
    TToolButton *Template_Separator1;
    TPanel *Panel_Separator_1;

    void FormKeyPress(TObject *Sender, QChar &Key);
    // Each named field, in order, gets exactly Flags and stops being
    // required; a missing name raises the dataset's error and ends the walk.
    void SetFlagField(TDataSet *DataSet, const QStringList &Field, TProviderFlags Flags);
    // Fields named in Keys (exact case) become the key: update, where and
    // key, nothing else; every other field leaves the where clause.
    void SetFlagKey(TDataSet *DataSet, const QStringList &Keys);
};
