// Unit U_Titulo_Receber_Novo_Detalhe (approval area): a company may demand
// that its manual titles be approved before they go on. The form shows the
// title's approval situation, sends the title for approval or takes it back
// into editing; the decision itself is taken elsewhere.
//
// The situation change and the approval report stored with the title are
// one unit of work: its own transaction when none is open, inside the
// opener's (the merchandise-return wizard's) otherwise, which it never
// commits. When anything of the request fails the row is made to show the
// situation really stored.

#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "forms-base/C_Global_Form.h"
#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

namespace {

// The button's caption doubles as its state: B_EnviarAprovacaoClick compares it with kEnviar to
// choose between sending and taking back. Any other text on the button means taking back, so a
// rewording has to reach the literal in CriaAreaAprovacao as well.
const QString kEnviar = QStringLiteral("Enviar Aprovação");
const QString kRetornar = QStringLiteral("Retornar Edição");
const QString kHintEnviar = QStringLiteral("Enviar Título para Aprovação");
const QString kHintRetornar = QStringLiteral("Retornar Enviar Título Edição");

// Colour values of the situations, as the suite paints them everywhere.
constexpr TColor kCorAprovado = 1023488;   // red 0, green 158, blue 15
// A colour is blue * 65536 + green * 256 + red, with red in the lowest byte: 228 * 65536 + 120 *
// 256 + 43 = 14972971.
constexpr TColor kCorPendente = 14972971;  // red 43, green 120, blue 228

// Whatever is not P, N or R counts as approved, an empty situation included, which agrees with the
// click handler's reading of an empty field as A.
QString DescricaoSituacao(const QString &situacao)
{
    if (situacao == QLatin1String("P"))
        return QStringLiteral("Pendente");
    if (situacao == QLatin1String("N"))
        return QStringLiteral("Aguardando Aprovação");
    if (situacao == QLatin1String("R"))
        return QStringLiteral("Reprovado");
    return QStringLiteral("Aprovado");
}

} // namespace

// Builds the approval controls once, hidden, and prepares Q_Parametros without opening it. Whether
// they are shown is settled title by title in ConfiguraBotaoAprovacao, which needs this method to
// have run first.
void TF_Titulo_Receber_Novo_Detalhe::CriaAreaAprovacao()
{
    using formularios::Controle;
    B_EnviarAprovacao = BotaoFerramenta(this, ToolBar1, "B_EnviarAprovacao", "Enviar Aprovação",
                                        "Enviar para Aprovação", 100);
    B_EnviarAprovacao->SetVisible(false);
    ToolBar1->Arrange();
    B_EnviarAprovacao->OnClick = [this](TObject *s) { B_EnviarAprovacaoClick(s); };

    TDataSource *titulo = DataSourceTitulo();
    pnlSituacaoAprovacao = Controle<TPanel>(this, TS_Documento, "pnlSituacaoAprovacao", 750, 450, 220, 26);
    pnlSituacaoAprovacao->SetVisible(false);
    DBText_DESCRICAO_SITUACAO =
        Controle<TDBText>(this, pnlSituacaoAprovacao, "DBText_DESCRICAO_SITUACAO", 4, 4, 212, 18);
    DBText_DESCRICAO_SITUACAO->SetAlign(alClient);
    DBText_DESCRICAO_SITUACAO->SetDataSource(titulo);
    DBText_DESCRICAO_SITUACAO->SetDataField(QStringLiteral("DESCRICAO_SITUACAO_APROVACAO"));
    DBText_DESCRICAO_SITUACAO->SetFontBold(true);

    Label36 = Controle<TLabel>(this, TS_Documento, "Label36", 750, 484, 80, 16, "Aprovação");
    DBText_USUARIO_APROVA = Controle<TDBText>(this, TS_Documento, "DBText_USUARIO_APROVA", 750, 502, 120, 16);
    DBText_USUARIO_APROVA->SetDataSource(titulo);
    DBText_USUARIO_APROVA->SetDataField(QStringLiteral("USUARIO_APROVA"));
    DBText_DATA_APROVA = Controle<TDBText>(this, TS_Documento, "DBText_DATA_APROVA", 874, 502, 96, 16);
    DBText_DATA_APROVA->SetDataSource(titulo);
    DBText_DATA_APROVA->SetDataField(QStringLiteral("DATA_APROVA"));

    Q_Parametros = std::make_unique<TQuery>(QStringLiteral("Q_Parametros"), QStringLiteral("Data_Base"));
    Q_Parametros->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #4050*/ CODIGO_ESPECIE_COBRANCA, JUROS_MORA, OBRIG_APROV_RECEBER_MANUAIS\n"
        "FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa"));
}

// Shows the approval button and panel for a title that meets three conditions at once: its
// company's OBRIG_APROV_RECEBER_MANUAIS is 1, its MANUAL is 1 and the radio group stands on its
// first option. For any other title both are hidden.
void TF_Titulo_Receber_Novo_Detalhe::ConfiguraBotaoAprovacao()
{
    if (!Visible() || !MainTable || !MainTable->Active())
        return;
    Q_Parametros->Close();
    TField *empresa = MainTable->FindField(QStringLiteral("CODIGO_EMPRESA"));
    // The company is bound again at each call because the current row may be another one. A row
    // without a company clears the parameter; CODIGO_EMPRESA = NULL matches nothing, the query
    // comes back empty and approval counts as not required.
    TParam &p = Q_Parametros->ParamByName(QStringLiteral("empresa"));
    if (!empresa || empresa->IsNull())
        p.Clear();
    else
        p.SetAsUntypedText(empresa->AsString());
    Q_Parametros->Open();
    const bool obrigatoria =
        !Q_Parametros->IsEmpty() && Q_Parametros->FieldByName("OBRIG_APROV_RECEBER_MANUAIS")->AsInteger() == 1;
    const bool aprovacao = obrigatoria && MainTable->FieldByName("MANUAL")->AsString() == QLatin1String("1") &&
                           AdrockDBRadioGroup1->ItemIndex() == 0;
    B_EnviarAprovacao->SetVisible(aprovacao);
    pnlSituacaoAprovacao->SetVisible(aprovacao);
    ToolBar1->Arrange();
    if (!aprovacao)
        return;
    PintaSituacaoAprovacao();
    // Only P offers sending. N, A and R offer the way back, although the click handler then
    // refuses it for N.
    const bool pendente = MainTable->FieldByName("SITUACAO_APROVACAO")->AsString() == QLatin1String("P");
    B_EnviarAprovacao->SetCaption(pendente ? kEnviar : kRetornar);
    B_EnviarAprovacao->SetHint(pendente ? kHintEnviar : kHintRetornar);
}

void TF_Titulo_Receber_Novo_Detalhe::PintaSituacaoAprovacao()
{
    // Caption and font colour are reset first because the R and N branches change them and the
    // same controls serve one title after another. Without the reset a rejected title would leave
    // its "Reprovação" caption on the next one.
    Label36->SetCaption(QStringLiteral("Aprovação"));
    DBText_DESCRICAO_SITUACAO->SetFontColor(clWhite);
    QString situacao = MainTable->FieldByName("SITUACAO_APROVACAO")->AsString();
    if (situacao.isEmpty())
        situacao = QStringLiteral("P");
    if (situacao == QLatin1String("N")) {
        DBText_DESCRICAO_SITUACAO->SetFontColor(clBlack);
        pnlSituacaoAprovacao->SetColor(clYellow);
    } else if (situacao == QLatin1String("A")) {
        pnlSituacaoAprovacao->SetColor(kCorAprovado);
    } else if (situacao == QLatin1String("R")) {
        Label36->SetCaption(QStringLiteral("Reprovação"));
        pnlSituacaoAprovacao->SetColor(clRed);
    } else {
        pnlSituacaoAprovacao->SetColor(kCorPendente);
    }
}

// Keeps a fixed order: save what was typed, refuse settled or waiting titles, ask, write to the
// database, and only then change the button, the row and the panel. The caption decides the
// direction of the request, so it may not change before the commit.
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick(TObject *)
{
    // 1: what the user typed is saved first, except in the return wizard,
    // whose transaction takes the title's changes at its own end.
    if (detalhe::EmEdicao(MainTable)) {
        if (!EmDevolucao() && RegistroAlterado(MainTable))
            Grava();
        // Saving may take the row out of edit state; it is put back so that the form stays in the
        // mode the click found it in.
        if (!detalhe::EmEdicao(MainTable))
            MainTable->Edit();
    }
    // 2-3
    if (!MainTable->FieldByName("DATA_BAIXA")->IsNull()) {
        MessageDlg(QStringLiteral("Operação não permitida! O Título já foi baixado."), mtError, mbOK);
        return;
    }
    // A title without a situation counts as approved, as the list shows it.
    QString situacao = MainTable->FieldByName("SITUACAO_APROVACAO")->AsString();
    if (situacao.isEmpty())
        situacao = QStringLiteral("A");
    // A title already waiting stops here, so from this form the way back works for approved and
    // rejected titles only.
    if (situacao == QLatin1String("N")) {
        MessageDlg(QStringLiteral("Existem Solicitações Pendentes de Aprovação para este Título! Aguarde passar pelo "
                                  "processo de Aprovação para Reabrir e realizar novas alterações!."),
                   mtError, mbOK);
        return;
    }
    // 4-5
    const bool enviar = B_EnviarAprovacao->Caption() == kEnviar;
    const QString pergunta =
        situacao == QLatin1String("A")
            ? QStringLiteral("Título a Receber já Aprovado! Deseja Deseja remover a aprovação?")
            : QStringLiteral("Deseja %1 o Título à Receber?")
                  .arg(enviar ? QStringLiteral("Enviar para Aprovação") : QStringLiteral("Retornar para Edição"));
    if (MessageDlg(pergunta, mtConfirmation, mbYes | mbNo) != mrYes)
        return;

    // Only N and P are written from here. A P title under the sending caption becomes N; an A or R
    // title under the returning caption becomes P.
    const QString nova = enviar ? QStringLiteral("N") : QStringLiteral("P");
    try {
        // 6-7
        {
            // The inner block ends the unit of work before any control is touched. Commit comes
            // after both the update and the report, so an exception from either leaves the block
            // with nothing confirmed by it.
            TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
            TQuery q(QStringLiteral("Q_Aprovacao"), QStringLiteral("Data_Base"));
            q.SQL().SetText(QStringLiteral(
                "UPDATE /*PRG #4050*/ KORVA_FIN.TITULO_RECEBER T\n"
                "   SET SITUACAO_APROVACAO = :SITUACAO_APROVACAO,\n"
                "       DATA_APROVACAO = :DATA_APROVACAO,\n"
                "       USUARIO_APROVACAO = :USUARIO_APROVACAO\n"
                " WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
            q.ParamByName("SITUACAO_APROVACAO").SetAsString(nova);
            // The decision's date and user are cleared.
            q.ParamByName("DATA_APROVACAO").Clear();
            q.ParamByName("USUARIO_APROVACAO").SetAsString(QString());
            q.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(MainTable->FieldByName("CHAVE")->AsString());
            q.ExecSQL();
            if (enviar)
                Lista()->GeraRelatorio(MainTable->FieldByName("CHAVE")->AsFloat(), DataHoraServidor().DateOnly(), 1);
            unidade.Commit();
        }
        // 8
        B_EnviarAprovacao->SetCaption(enviar ? kRetornar : kEnviar);
        B_EnviarAprovacao->SetHint(enviar ? kHintRetornar : kHintEnviar);
        // 9
        if (!detalhe::EmEdicao(MainTable))
            MainTable->Edit();
        // The UPDATE went straight to the table and MainTable knows nothing of it, so the same
        // values are put into the row in memory, where the bound controls read them.
        Poe("SITUACAO_APROVACAO", QVariant(nova));
        Poe("DESCRICAO_SITUACAO_APROVACAO", QVariant(DescricaoSituacao(nova)));
        Poe("USUARIO_APROVA", QVariant(QString()));
        Poe("DATA_APROVA", QVariant(QString()));
        Poe("SITUACAO_APROVA", QVariant(nova));
        // 10
        PintaSituacaoAprovacao();
        // Editing is switched off while the title waits as N and on again once it is back to P.
        HabilitaEdicaoTitulo(!enviar);
    } catch (const EAbort &) {
        // The EAbort handler has to stand before the general one, which would otherwise take it
        // too. An abort goes on to the caller without a message, while other errors end here in a
        // dialog; both restore the display first.
        MostraSituacaoGravada();
        throw;
    } catch (const Exception &e) {
        MostraSituacaoGravada();
        MessageDlg(QStringLiteral("Falha ao enviar o Título à Receber para Aprovação. Erro: ") + e.Message(), mtError,
                   mbOK);
    }
}

// After a failed request: the row, the panel and the button follow what the
// database holds, whatever the request got to change in memory.
void TF_Titulo_Receber_Novo_Detalhe::MostraSituacaoGravada()
{
    try {
        TQuery q(QStringLiteral("Q_SituacaoAprovacao"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral("SELECT /*PRG #4050*/ SITUACAO_APROVACAO FROM KORVA_FIN.TITULO_RECEBER\n"
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = :chave"));
        q.ParamByName("chave").SetAsUntypedText(MainTable->FieldByName("CHAVE")->AsString());
        q.Open();
        // With no stored row there is nothing to follow, and the row in memory and the button stay
        // as they are.
        if (q.IsEmpty())
            return;
        const QString gravada = q.FieldByName("SITUACAO_APROVACAO")->AsString();
        if (!detalhe::EmEdicao(MainTable))
            MainTable->Edit();
        Poe("SITUACAO_APROVACAO", QVariant(gravada));
        Poe("DESCRICAO_SITUACAO_APROVACAO", QVariant(DescricaoSituacao(gravada)));
        // A stored empty situation becomes A in SITUACAO_APROVA, while SITUACAO_APROVACAO keeps it
        // empty as the table has it.
        Poe("SITUACAO_APROVA", QVariant(gravada.isEmpty() ? QStringLiteral("A") : gravada));
        const bool pendente = gravada == QLatin1String("P");
        B_EnviarAprovacao->SetCaption(pendente ? kEnviar : kRetornar);
        B_EnviarAprovacao->SetHint(pendente ? kHintEnviar : kHintRetornar);
        PintaSituacaoAprovacao();
    } catch (const Exception &) {
        // The request's own error is the one the user must see.
    }
}
