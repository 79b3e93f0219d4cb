/*
 * Edits the complement and observation of the pending row that the owner has open, and checks the
 * complement before the dialog closes with mrOk. The owner has to call LigaFonte and set
 * Edit_Instrucao and TitulosSelecionados before the user can confirm. Showing the form stamps the
 * row's date; OK then looks up which type of complement the instruction takes and applies that
 * type's check. Neither button posts or cancels the row, so storing or dropping it stays with the
 * owner, which reads the modal result.
 */
#include "receivables/U_Instrucao_Titulo_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "forms-base/C_DetailGrid2.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

using formularios::Controle;

TF_Instrucao_Titulo_Detalhe::TF_Instrucao_Titulo_Detalhe(TComponent *AOwner) : TFilter(AOwner)
{
    SetName(QStringLiteral("F_Instrucao_Titulo_Detalhe"));
    SetCaption(QStringLiteral("Detalhes Instrução"));
    SetBounds(0, 0, 460, 300);
    auto rotulo = [this](const char *texto, int left, int top) {
        Controle<TLabel>(this, this, "", left, top, 120, 16, texto);
    };
    rotulo("Data", 8, 48);
    AdrockDBDateTimeEdit1 = Controle<TDBDateEdit>(this, this, "AdrockDBDateTimeEdit1", 8, 66, 120, 22);
    rotulo("Complemento", 140, 48);
    DBEdit1 = Controle<TDBEdit>(this, this, "DBEdit1", 140, 66, 200, 22);
    rotulo("Observação", 8, 96);
    DBMemo1 = Controle<TDBMemo>(this, this, "DBMemo1", 8, 114, 444, 176);

    Q_Verifica_Tipo_Complemento = std::make_unique<TQuery>(QStringLiteral("Q_Verifica_Tipo_Complemento"),
                                                           QStringLiteral("Data_Base"));
    Q_Verifica_Tipo_Complemento->SQL().SetText(
        QStringLiteral("SELECT /*PRG #4050*/ codigo_instrucao_cobranca, tipo_complemento\n"
                       "FROM korva_fin.instrucao_cobranca\n"
                       "WHERE codigo_instrucao_cobranca = :codigo"));

    auto *menu = new TPopupMenu(this);
    menu->SetName(QStringLiteral("PopupMenu1"));
    TMenuItem *ok = menu->Add(QStringLiteral("OK1"), QStringLiteral("&OK"), QStringLiteral("Ins"));
    TMenuItem *cancela = menu->Add(QStringLiteral("Cancela1"), QStringLiteral("&Cancela"), QStringLiteral("Esc"));
    SetPopupMenu(menu);
    // Ins goes through the button and not straight to B_OKClick, so it does nothing while the
    // button is disabled. Esc works the same way.
    ok->OnClick = [this](TObject *) {
        if (B_OK->Enabled())
            B_OK->Click();
    };
    cancela->OnClick = [this](TObject *) {
        if (B_Cancela->Enabled())
            B_Cancela->Click();
    };
    B_OK->OnClick = [this](TObject *s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](TObject *s) { B_CancelaClick(s); };
    OnShow = [this](TObject *s) { FormShow(s); };
}

void TF_Instrucao_Titulo_Detalhe::LigaFonte(TDataSource *DS_Instrucao)
{
    const std::pair<TFieldBinding *, const char *> campos[] = {
        {AdrockDBDateTimeEdit1, "DATA"}, {DBEdit1, "COMPLEMENTO"}, {DBMemo1, "OBSERVACAO"}};
    for (const auto &[controle, campo] : campos) {
        controle->SetDataSource(DS_Instrucao);
        controle->SetDataField(QString::fromLatin1(campo));
    }
}

void TF_Instrucao_Titulo_Detalhe::FormShow(TObject *)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    // DATA gets the server's day with the time cut off, and only in a row already open for
    // editing: showing the form never opens one. The date edit is then disabled, so the user
    // cannot change the stamped day.
    TDataSet *pendente = DBEdit1->DataSource() ? DBEdit1->DataSource()->DataSet() : nullptr;
    if (detalhe::EmEdicao(pendente))
        pendente->FieldByName("DATA")->SetAsDateTime(DataHoraServidor().DateOnly());
    AdrockDBDateTimeEdit1->SetEnabled(false);
}

void TF_Instrucao_Titulo_Detalhe::Recusa(const QString &Mensagem)
{
    MessageDlg(Mensagem, mtError, mbOK);
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
}

void TF_Instrucao_Titulo_Detalhe::B_OKClick(TObject *)
{
    TDataSet *pendente = DBEdit1->DataSource()->DataSet();
    bool numero = false;
    const qlonglong codigo = Edit_Instrucao ? Edit_Instrucao->Text().trimmed().toLongLong(&numero) : 0;
    // Empty text, letters or an unset Edit_Instrucao all leave numero false and stop here, so the
    // lookup below never runs with a code nobody typed.
    if (!numero)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                                .arg(Edit_Instrucao ? Edit_Instrucao->Text() : QString()));
    Q_Verifica_Tipo_Complemento->Close();
    Q_Verifica_Tipo_Complemento->ParamByName("codigo").SetAsFloat(double(codigo));
    Q_Verifica_Tipo_Complemento->Open();
    const QString tipo = Q_Verifica_Tipo_Complemento->FieldByName("tipo_complemento")->AsString();
    if (tipo == QLatin1String("D")) {
        try {
            // The date passes two tests: StrToDate refuses text that is no date, and the one-row
            // select makes the database take the value too. A failure in either gives the same
            // message and leaves the dialog open.
            const TDateTime data = StrToDate(pendente->FieldByName("COMPLEMENTO")->AsString());
            TQuery q(QStringLiteral("Q_Data"), QStringLiteral("Data_Base"));
            q.SQL().SetText(QStringLiteral("select :data from dual"));
            q.ParamByName("data").SetAsDateTime(data);
            q.Open();
        } catch (const Exception &) {
            Recusa(QStringLiteral("Data inválida. Por favor, verifique!"));
            return;
        }
    } else if (tipo == QLatin1String("N")) {
        // Only amounts below zero are refused: -1 stops here, while 0 goes through. Types other
        // than D and N reach the end without a check of the complement.
        if (Currency::FromString(DBEdit1->Text()) < Currency()) {
            Recusa(QStringLiteral("Não são permitidos valores negativos!"));
            return;
        }
    }
    // Several titles get one complement each from the owner, which reads
    // the field before posting: what is typed counts even if not left yet.
    if (TitulosSelecionados && TitulosSelecionados() > 1) {
        if (!detalhe::EmEdicao(pendente))
            pendente->Edit();
        pendente->FieldByName("COMPLEMENTO")->SetAsString(DBEdit1->Text());
    }
    SetModalResult(mrOk);
}

void TF_Instrucao_Titulo_Detalhe::B_CancelaClick(TObject *)
{
    SetModalResult(mrCancel);
}
