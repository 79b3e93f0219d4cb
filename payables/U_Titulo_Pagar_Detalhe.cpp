#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "forms-base/ControleNomeado.h"

TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe = nullptr;

using formularios::Controle;

TF_Titulo_Pagar_Detalhe::TF_Titulo_Pagar_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe"));
    SetCaption(QStringLiteral("Título a Pagar"));
    b_parcela = Controle<TSpeedButton>(this, this, "b_parcela", 8, 60, 90, 24, "&Parcelas");
    b_Empresa = Controle<TSpeedButton>(this, this, "b_Empresa", 200, 90, 24, 22, "...");
    DBEdit20 = Controle<TDBEdit>(this, this, "DBEdit20", 100, 90, 90, 22);
    DBEdit15 = Controle<TDBEdit>(this, this, "DBEdit15", 100, 120, 90, 22);
    DBDateEdit1 = Controle<TDBDateEdit>(this, this, "DBDateEdit1", 100, 150, 110, 22);
    DBDateEdit4 = Controle<TDBDateEdit>(this, this, "DBDateEdit4", 100, 180, 110, 22);
    Q_Custo_Titulo_Pagar = new TQuery(QStringLiteral("Q_Custo_Titulo_Pagar"), QStringLiteral("Data_Base"));
    Q_Custo_Titulo_Pagar->SQL().SetText(QStringLiteral(
        "/*PRG #4043*/ SELECT * FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE"));
}

TF_Titulo_Pagar_Detalhe::~TF_Titulo_Pagar_Detalhe()
{
    if (F_Titulo_Pagar_Detalhe == this)
        F_Titulo_Pagar_Detalhe = nullptr;
    delete Q_Custo_Titulo_Pagar;
}

void TF_Titulo_Pagar_Detalhe::AbreCusto(double Chave)
{
    Q_Custo_Titulo_Pagar->Close();
    Q_Custo_Titulo_Pagar->ParamByName("CHAVE").SetAsFloat(Chave);
    Q_Custo_Titulo_Pagar->Open();
}

void TF_Titulo_Pagar_Detalhe::Grava()
{
    TF_DetailGrid2::Grava();
    if (AposGravar)
        AposGravar();
}
