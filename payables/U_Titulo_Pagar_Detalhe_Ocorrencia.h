#pragma once
// Unit U_Titulo_Pagar_Detalhe_Ocorrencia: one occurrence recorded against a
// payable, entered over the detail form's history of the title. The type
// decides what the complement is (a date, the title's number, the bank's
// number, a free text or nothing) and whether the logged-in user may use it
// at all; the server applies the types that change the title.

#include "forms-base/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class TDataSource;

// An occurrence type of the catalogue as the rules read it.
struct TTipoOcorrenciaPagar {
    bool Existe = false;
    int Complemento = 0;        // 1: the type takes a complement value
    QString TipoComplemento;    // 'D' date, 'C' text, 'V', 'U'
    QString Descricao;
    QString CampoModificacao;   // 'U' title number, 'R' bank's number, 'G' none
    int AtualizaTitulo = 0;
    int PermissaoUsuario = 0;   // 1: the logged-in user may use it
};
TTipoOcorrenciaPagar LeTipoOcorrenciaPagar(const QVariant &IdOcorrenciaPagar);

// The refusals of a type the user may not use: on recording it (with its
// description) and on deleting it.
QString MensagemSemPermissaoOcorrencia(const QString &Descricao);
QString MensagemSemPermissaoExcluirOcorrencia();

class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Ocorrencia, TF_DetailGrid2)
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(TComponent *AOwner);
    ~TF_Titulo_Pagar_Detalhe_Ocorrencia() override;

    TLabel *Label1, *Label2, *Label3, *Label4;
    TDBDateEdit *DBDateEdit1;     // DATA
    TDBEdit *DBEdit1;             // ID_OCORRENCIA_PAGAR
    TSpeedButton *b_ocorrencia;
    TDBText *DBText1;             // DESCRICAO_OCORRENCIA
    TMaskEdit *AdrockMaskEdit1;   // the complement, copied into COMPLEMENTO
    TcxDBMemo *DBMemo1;           // OBSERVACAO
    std::unique_ptr<TDataSource> DS_HistoricoOcorrencia;

    // The title the occurrence is recorded on (its numbers pre-fill the
    // complement); set by the opener.
    TDataSet *Titulo = nullptr;
    // Runs after a save that reached the database whole.
    std::function<void()> AposGravar;

    void Grava() override;

    void FormShow(TObject *Sender);
    void b_ocorrenciaClick(TObject *Sender);
    void DBEdit1Exit(TObject *Sender);
    void DBEdit1KeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void AdrockMaskEdit1Change(TObject *Sender);
    void B_NovoClick(TObject *Sender);

    // Gives the focus back to the type's edit when it can take it.
    void FocaOcorrencia();

private:
    bool EmEdicao() const;
    void ComplementoFixo(TColor Cor);
};

extern TF_Titulo_Pagar_Detalhe_Ocorrencia *F_Titulo_Pagar_Detalhe_Ocorrencia;
