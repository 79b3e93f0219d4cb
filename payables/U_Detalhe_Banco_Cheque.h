#pragma once
// The seven small forms of the cheque tab, one per printable element of
// the first cheque of a sheet: each edits the line and column of its
// element (and, for the year and the due date, one setting more) in the
// current bank row of the register's list.

#include "forms-base/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"

// One field of a cheque form: caption and column.
struct TCampoCheque {
    const char *Rotulo;
    const char *Coluna;
};

// What the seven share: the line and column edits, "Sair" that keeps a
// value still being typed, the focus on the line when shown.
class TF_Detalhe_Banco_Cheque_Base : public TF_Single_Form {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Base, TF_Single_Form)
public:
    TF_Detalhe_Banco_Cheque_Base(TComponent *AOwner, const char *Nome, const char *Titulo,
                                 std::initializer_list<TCampoCheque> Campos, bool FocaLinha = true);

    QList<TDBEdit *> Edits;
    TDBEdit *Linha() const { return Edits.value(0); }
    TDBEdit *Coluna() const { return Edits.value(1); }

    void B_SairClick(TObject *Sender);

protected:
    TDataSource *Banco() const;
    int m_proximoTopo = 0;
};

class TF_Detalhe_Banco_Cheque_Valores : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Valores, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Valores(TComponent *AOwner);
};

class TF_Detalhe_Banco_Cheque_Extenso : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Extenso, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Extenso(TComponent *AOwner);
};

class TF_Detalhe_Banco_Cheque_Extenso2 : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Extenso2, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Extenso2(TComponent *AOwner);
};

class TF_Detalhe_Banco_Cheque_Nominal : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Nominal, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Nominal(TComponent *AOwner);
};

class TF_Detalhe_Banco_Cheque_Data : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Data, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Data(TComponent *AOwner);
};

class TF_Detalhe_Banco_Cheque_Ano : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Ano, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Ano(TComponent *AOwner);
    ~TF_Detalhe_Banco_Cheque_Ano() override;
    TQuery *Q_Casas;
    TDataSource *DS_Casas;
    TDBLookupComboBox *DBLookupComboBox1;   // ANO_QUANTIDADE_CASAS
};

class TF_Detalhe_Banco_Cheque_Vencimento : public TF_Detalhe_Banco_Cheque_Base {
    KORVA_CLASS(TF_Detalhe_Banco_Cheque_Vencimento, TF_Detalhe_Banco_Cheque_Base)
public:
    explicit TF_Detalhe_Banco_Cheque_Vencimento(TComponent *AOwner);
};
