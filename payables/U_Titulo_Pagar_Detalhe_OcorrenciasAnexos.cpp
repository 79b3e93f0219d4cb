// The payable detail's tabs of occurrences and attachments, and the entry
// note's files and due dates: the history and attachment listings with
// their update objects and record rules, and the commands over them.
//
// The occurrence and attachment forms edit the rows of these listings; every
// write runs as a unit of work (its own transaction, or a savepoint inside a
// caller's, as the return wizard's), so nothing here commits or rolls back
// work it did not begin.

#include "payables/U_Titulo_Pagar_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA_Sessao.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

#include <cmath>
#include <memory>

using formularios::Controle;

namespace {

// Goes in front of the occurrence statements of this unit. To the database it is a plain SQL
// comment, so it changes no result.
const QString PrgOcorrencia = QStringLiteral("/*PRG #4044*/");

// A missing field, a null and a text of blanks all count as empty, so "   " is refused just as a
// null is by the BeforePost rules below.
bool Vazio(TField *f)
{
    return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
}

// A plain Delete of a cached listing (the return wizard's road) is written
// at once as a unit of work: inside the wizard's open transaction it is a
// savepoint, so the wizard still decides about all of it.
void AplicaExclusao(TQuery *Listagem)
{
    // If the statement or the commit fails, CancelUpdates puts the deleted row back in the listing
    // and the exception goes on to the caller. Without it the row would stay gone from the screen
    // while it still exists in the table.
    try {
        TUnitOfWork unidade(Listagem->Database());
        Listagem->ApplyUpdates();
        unidade.Commit();
    } catch (...) {
        Listagem->CancelUpdates();
        throw;
    }
    // Forgets the cached deletion only after the unit has committed. Done earlier, a failing
    // commit would leave nothing for CancelUpdates to restore.
    Listagem->CommitUpdates();
}

// The query reads its parameter when it opens, so it is closed first and opened again under the
// new key. A null key matches no row in the SQL comparison and gives an empty listing.
void ReabreListagem(TQuery *q, const QVariant &chave)
{
    q->Close();
    q->ParamByName(QStringLiteral("CHAVE")).SetValue(chave);
    q->Open();
}

// The popup menu and the grid's double click come through here, so disabling a button also blocks
// the other ways to its command.
void ClicaHabilitado(TControl *Comando)
{
    if (Comando->Enabled())
        Comando->Click();
}

} // namespace

// ------------------------------------------------------------------ set-up

void TF_Titulo_Pagar_Detalhe::PreparaOcorrenciasAnexos()
{
    // The history of the title's occurrences.
    Q_HistoricoOcorrencia->SQL().SetText(PrgOcorrencia + QStringLiteral(
        " SELECT H.*, O.DESCRICAO AS DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,"
        " SUBSTR(H.OBSERVACAO, 1, 250) AS OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA"
        " FROM KORVA_FIN.HISTORICO_OCORRENCIA H"
        " LEFT JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
        " LEFT JOIN KORVA_FIN.OCORRENCIA_LOGISTICA L ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA"
        " WHERE H.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR"));
    // The listing joins three tables, so it needs its own statements to be written back. They name
    // columns of HISTORICO_OCORRENCIA alone; DESCRICAO_OCORRENCIA, OBSERVACAO_MOSTRAR and the
    // logistics id are for reading.
    Upd_HistoricoOcorrencia = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_HistoricoOcorrencia"));
    Upd_HistoricoOcorrencia->InsertSQL().SetText(PrgOcorrencia + QStringLiteral(
        " INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR,"
        " SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)"
        " VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, :USUARIO,"
        " :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"));
    // DATA_CRIACAO is left out of the update on purpose of order:
    // Q_HistoricoOcorrenciaBeforeDelete compares creation times, so editing an occurrence must not
    // move it in that sequence. The OLD_ parameter carries the key as it was read.
    Upd_HistoricoOcorrencia->ModifySQL().SetText(PrgOcorrencia + QStringLiteral(
        " UPDATE KORVA_FIN.HISTORICO_OCORRENCIA SET ID_OCORRENCIA_PAGAR = :ID_OCORRENCIA_PAGAR,"
        " SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO,"
        " COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO"
        " WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA"));
    Upd_HistoricoOcorrencia->DeleteSQL().SetText(PrgOcorrencia + QStringLiteral(
        " DELETE FROM KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA"));
    // With cached updates a Post or Delete changes only the listing in memory. The table is
    // written when ApplyUpdates runs these statements, which is what lets a write be wrapped in a
    // unit of work.
    Q_HistoricoOcorrencia->SetCachedUpdates(true);
    Q_HistoricoOcorrencia->SetUpdateObject(Upd_HistoricoOcorrencia.get());
    // The record rules hang on the listing and not on the form, so they hold for whichever road
    // inserts, posts or deletes a row: the occurrence form or the plain Delete of the return mode.
    Q_HistoricoOcorrencia->AfterInsert = [this](TDataSet *d) { Q_HistoricoOcorrenciaAfterInsert(d); };
    Q_HistoricoOcorrencia->BeforePost = [this](TDataSet *d) { Q_HistoricoOcorrenciaBeforePost(d); };
    Q_HistoricoOcorrencia->AfterPost = [this](TDataSet *d) { Q_HistoricoOcorrenciaAfterPost(d); };
    Q_HistoricoOcorrencia->BeforeDelete = [this](TDataSet *d) { Q_HistoricoOcorrenciaBeforeDelete(d); };

    DBGrid4->Engine().ClearColumns();
    // Field names are plain ASCII, but the titles carry accents and must be read as UTF-8; through
    // fromLatin1 "Usuário" would come out garbled.
    const std::pair<const char *, const char *> colunas[] = {
        {"ID_HISTORICO_OCORRENCIA", "Id"},  {"DATA", "Data"},
        {"USUARIO", "Usuário"},             {"ID_OCORRENCIA_PAGAR", "Ocorrência"},
        {"DESCRICAO_OCORRENCIA", "Descrição"}, {"COMPLEMENTO", "Complemento"},
        {"OBSERVACAO_MOSTRAR", "Observação"}};
    for (const auto &c : colunas)
        DBGrid4->AddColumn(QString::fromLatin1(c.first), QString::fromUtf8(c.second), 100);
    b_add_ocorrencia->OnClick = [this](TObject *s) { b_add_ocorrenciaClick(s); };
    b_del_ocorrencia->OnClick = [this](TObject *s) { b_del_ocorrenciaClick(s); };

    // The title's attachments; the bytes are never loaded with the list.
    Q_TituloPagarAnexos->SQL().SetText(QStringLiteral(
        "SELECT ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO"
        " FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY ID_TITULO_PAGAR_ANEXOS"));
    // None of these statements names ARQUIVO. The bytes are written by a separate UPDATE in
    // Q_TituloPagarAnexosAfterPost, so changing a description does not touch the stored file.
    UPD_TituloPagarAnexos = std::make_unique<TUpdateSQL>(QStringLiteral("UPD_TituloPagarAnexos"));
    UPD_TituloPagarAnexos->InsertSQL().SetText(QStringLiteral(
        "INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,"
        " NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)"));
    UPD_TituloPagarAnexos->ModifySQL().SetText(QStringLiteral(
        "UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS SET ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS,"
        " SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO"
        " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"));
    UPD_TituloPagarAnexos->DeleteSQL().SetText(QStringLiteral(
        "DELETE FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS"));
    Q_TituloPagarAnexos->SetCachedUpdates(true);
    Q_TituloPagarAnexos->SetUpdateObject(UPD_TituloPagarAnexos.get());
    // The AfterOpen handler uses B_ModificaAnexos and B_ExcluiAnexos, which are created a few
    // lines below, so the listing must not be opened before this method has got past them.
    Q_TituloPagarAnexos->AfterOpen = [this](TDataSet *d) { Q_TituloPagarAnexosAfterOpen(d); };
    Q_TituloPagarAnexos->AfterInsert = [this](TDataSet *d) { Q_TituloPagarAnexosAfterInsert(d); };
    Q_TituloPagarAnexos->BeforePost = [this](TDataSet *d) { Q_TituloPagarAnexosBeforePost(d); };
    Q_TituloPagarAnexos->AfterPost = [this](TDataSet *d) { Q_TituloPagarAnexosAfterPost(d); };

    // The buttons are 80 wide with a gap of 4: the first starts at 4, the second at 4 + 80 + 4 =
    // 88, the third at 88 + 80 + 4 = 172.
    B_AdicionaAnexos = Controle<TSpeedButton>(this, tabAnexos, "B_AdicionaAnexos", 4, 4, 80, 24, "&Adiciona");
    B_ModificaAnexos = Controle<TSpeedButton>(this, tabAnexos, "B_ModificaAnexos", 88, 4, 80, 24, "&Modifica");
    B_ExcluiAnexos = Controle<TSpeedButton>(this, tabAnexos, "B_ExcluiAnexos", 172, 4, 80, 24, "E&xclui");
    // The buttons end at 4 + 24 = 28, so the grid starts at 32. Taking 28 off its height keeps the
    // bottom edge in place for a grid that stood at 4. The height is relative to the current one,
    // so a second run would shrink the grid again.
    cxGridAnexos->SetBounds(4, 32, cxGridAnexos->Width(), cxGridAnexos->Height() - 28);
    B_AdicionaAnexos->OnClick = [this](TObject *s) { B_AdicionaAnexosClick(s); };
    B_ModificaAnexos->OnClick = [this](TObject *s) { B_ModificaAnexosClick(s); };
    B_ExcluiAnexos->OnClick = [this](TObject *s) { B_ExcluiAnexosClick(s); };
    cxGridAnexos->OnDblClick = [this](TObject *s) { cxGridAnexosDBTVDblClick(s); };
    // Only a click in the file name column opens the file; a click elsewhere just moves the
    // cursor. The column can be null, hence the first test.
    cxGridAnexos->OnCellClick = [this](TObject *s, TColumn *c) {
        if (c && c->FieldName == QLatin1String("NOME_ARQUIVO"))
            cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(s);
    };
    tabAnexos->OnShow = [this](TObject *s) { tabAnexosShow(s); };
    // The order must match the items of PopupMenu7, since item i is tied to button i. The loop
    // stops at the shorter of the two, so a menu with fewer items is accepted and further items
    // keep their own handlers.
    TSpeedButton *comandos[] = {B_AdicionaAnexos, B_ModificaAnexos, B_ExcluiAnexos};
    for (int i = 0; i < PopupMenu7->Items()->Count() && i < 3; ++i) {
        // The handler captures this pointer by value, because the array and the loop index no
        // longer exist when the menu is used.
        TSpeedButton *b = comandos[i];
        PopupMenu7->Items()->Items(i)->OnClick = [b](TObject *) { ClicaHabilitado(b); };
    }

    // The entry note's files and due dates.
    B_AnexosNotaEntrada = Controle<TSpeedButton>(this, gbNotaEntrada, "B_AnexosNotaEntrada", 98, 16, 90, 24, " &Anexos");
    B_AnexosNotaEntrada->OnClick = [this](TObject *s) { B_AnexosNotaEntradaClick(s); };
    SpeedButton6->OnClick = [this](TObject *s) { SpeedButton6Click(s); };
}

// True only when the detail has a list and that list's utiliza_devolucao is exactly 1. Without a
// list the detail works in the ordinary mode.
bool TF_Titulo_Pagar_Detalhe::ModoDevolucao() const
{
    TF_Titulo_Pagar *lista = Lista();
    return lista && lista->utiliza_devolucao == 1;
}

// In the return mode the title goes through Gravar and its state is left as that call leaves it.
// In the ordinary mode Grava may leave the title in browse, so it is put back into edit and the
// user can go on typing.
void TF_Titulo_Pagar_Detalhe::GravaTituloEmEdicao()
{
    if (ModoDevolucao()) {
        Gravar(MainTable);
        return;
    }
    Grava();
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
}

// A title with changes of its own is saved before an occurrence is recorded
// or removed, or they would be lost to the re-read that follows.
void TF_Titulo_Pagar_Detalhe::GravaTituloAntesDaOcorrencia(bool Insercao)
{
    TDataSet *T = MainTable;
    // A new title is saved whether or not it looks changed, because the occurrence's row carries
    // the title's key and needs a stored title to belong to.
    if (Insercao && EmInsercao()) {
        GravaTituloEmEdicao();
        return;
    }
    // An existing title is saved only if it is in edit, has no DATA_BAIXA and really differs from
    // what is stored. A title merely opened for editing, with nothing typed, is not written.
    if (T->State() == dsEdit && T->FieldByName("DATA_BAIXA")->IsNull() && (T->UpdatesPending() || RegistroAlterado(T)))
        GravaTituloEmEdicao();
}

// Reads the title again, since the server may have changed it, and returns it to edit. Edit is
// called only from browse, so another state left by the reload is respected.
void TF_Titulo_Pagar_Detalhe::RecarregaEEdita()
{
    RecarregaTitulo();
    if (MainTable->State() == dsBrowse)
        MainTable->Edit();
}

// -------------------------------------------------------------- occurrences

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick(TObject *)
{
    // Drops a half-made edit of another history row before the form starts a new one on the same
    // listing.
    if (Q_HistoricoOcorrencia->State() == dsEdit)
        Q_HistoricoOcorrencia->Cancel();
    // Must come before the form opens: RecarregaEEdita below reads the title again and would
    // discard what was typed in it.
    GravaTituloAntesDaOcorrencia(true);
    // A text left from an earlier occurrence would otherwise be registered for this one.
    LogOcorrencia.clear();
    F_Titulo_Pagar_Detalhe_Ocorrencia->Titulo = MainTable;
    // The log travels in two steps: Q_HistoricoOcorrenciaAfterPost leaves the text in
    // LogOcorrencia, and this callback has RegistraOcorrencia write it. It is set before
    // NovoRegistro so that it is in place when the form saves.
    F_Titulo_Pagar_Detalhe_Ocorrencia->AposGravar = [this] { RegistraOcorrencia(); };
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    // The server applies the occurrences that change the title.
    RecarregaEEdita();
    // The key is taken from the title after the reload, so the listing follows the title as it now
    // stands.
    ReabreListagem(Q_HistoricoOcorrencia, MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
}

void TF_Titulo_Pagar_Detalhe::RegistraOcorrencia()
{
    TF_Titulo_Pagar *lista = Lista();
    if (LogOcorrencia.isEmpty() || !lista)
        return;
    // The text is copied and the field emptied before the log is written, so a second call finds
    // nothing to register and the same occurrence is not logged twice.
    QString log = LogOcorrencia;
    LogOcorrencia.clear();
    lista->Registra_Log_Korva(log, QStringLiteral("Ocorrência"), QStringLiteral("TF_Titulo_Pagar"));
}

void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick(TObject *)
{
    TQuery *H = Q_HistoricoOcorrencia;
    if (!H->Active() || H->IsEmpty())
        return;
    if (H->State() == dsEdit)
        H->Cancel();
    // 1
    const QVariant permite = BuscaValor(QStringLiteral("KORVA_RH.FUNCIONARIO"), QStringLiteral("PERMITE_EXCLUIR_OCORRENCIA"),
                                        QStringLiteral("USERNAME"), QString(), UsuarioBanco().trimmed());
    if (!permite.isValid() || permite.isNull() || permite.toInt() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para excluir a Ocorrência !"), mtInformation, mbOK);
        Abort();
    }
    // The second permission belongs to the type of the occurrence. Both are tested before the
    // title is saved, so a user without the right changes nothing.
    const TTipoOcorrenciaPagar tipo = LeTipoOcorrenciaPagar(H->FieldByName("ID_OCORRENCIA_PAGAR")->Value());
    if (tipo.PermissaoUsuario == 0) {
        MessageDlg(MensagemSemPermissaoExcluirOcorrencia(), mtError, mbOK);
        Abort();
    }
    // 2
    GravaTituloAntesDaOcorrencia(false);
    // 3
    TField *logistica = H->FieldByName("ID_OCORRENCIA_LOGISTICA");
    // The id comes from a left join and is null for an occurrence without a logistics one; 0
    // counts as none too. Any positive id sends the user to the other screen, whose message names
    // that id.
    if (!logistica->IsNull() && logistica->AsFloat() > 0) {
        MessageDlg(QStringLiteral("Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (") +
                       logistica->AsString() +
                       QStringLiteral("). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."),
                   mtInformation, mbOK);
        Abort();
    }
    // 4
    if (ModoDevolucao()) {
        // Delete fires Q_HistoricoOcorrenciaBeforeDelete. If that rule refuses, its Abort leaves
        // this method before AplicaExclusao, and nothing is sent to the database.
        H->Delete();
        AplicaExclusao(H);
    } else {
        F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(H);
    }
    // 5
    RecarregaEEdita();
}

// Fills what the user does not type. The key is drawn from the sequence as soon as the row is
// inserted, and both dates come from a single reading of the server's clock, so they cannot fall
// on different days.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterInsert(TDataSet *DataSet)
{
    const TDateTime agora = DataHoraServidor();
    DataSet->FieldByName("ID_HISTORICO_OCORRENCIA")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_historico_ocorrencia")));
    DataSet->FieldByName("SEQUENCIAL_TITULO_PAGAR")->SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    DataSet->FieldByName("USUARIO")->SetAsString(UsuarioBanco());
    // The whole part of a TDateTime is the day and the fraction the time: 45000.75 is stored here
    // as 45000, while DATA_CRIACAO keeps the .75 for ordering.
    DataSet->FieldByName("DATA")->SetAsDateTime(TDateTime(std::floor(agora.Value())));
    DataSet->FieldByName("DATA_CRIACAO")->SetAsDateTime(agora);
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforePost(TDataSet *DataSet)
{
    // Abort throws, so a refusal never returns: the checks below need no return, and the row stays
    // unposted with the focus back on the occurrence.
    auto recusa = [](const QString &texto, TMsgDlgType tipo) {
        MessageDlg(texto, tipo, mbOK);
        if (F_Titulo_Pagar_Detalhe_Ocorrencia)
            F_Titulo_Pagar_Detalhe_Ocorrencia->FocaOcorrencia();
        Abort();
    };
    // The permission is tested only for a type that was found. The complement is then demanded for
    // every type.
    const TTipoOcorrenciaPagar tipo = LeTipoOcorrenciaPagar(DataSet->FieldByName("ID_OCORRENCIA_PAGAR")->Value());
    if (tipo.Existe && tipo.PermissaoUsuario == 0)
        recusa(MensagemSemPermissaoOcorrencia(tipo.Descricao), mtError);
    if (Vazio(DataSet->FieldByName("COMPLEMENTO")))
        recusa(QStringLiteral("Por Favor informe o Complemento!"), mtWarning);
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaAfterPost(TDataSet *)
{
    // Only prepares the text. Writing the log is left to RegistraOcorrencia; the list's Log_Korva
    // receives a copy when there is a list.
    LogOcorrencia = TF_Titulo_Pagar::TextoLog(MainTable, false);
    if (TF_Titulo_Pagar *lista = Lista())
        lista->Log_Korva = LogOcorrencia;
}

// Abort in this event cancels the deletion before the row leaves the listing. The first rule needs
// all three signs together: an entry note, ORIGEM "A" and a note text starting with "(CVF)". An
// occurrence that lacks one of them goes on to the second rule.
void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(TDataSet *DataSet)
{
    auto recusa = [](const QString &texto) {
        MessageDlg(texto, mtError, mbOK);
        Abort();
    };
    // 1
    if (!DataSet->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->IsNull() &&
        DataSet->FieldByName("ORIGEM")->AsString() == QLatin1String("A") &&
        DataSet->FieldByName("OBSERVACAO")->AsString().left(5) == QLatin1String("(CVF)"))
        recusa(QStringLiteral("Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
                              "Vencimento em dias Fixo. Por favor verifique."));
    // 2: title-updating occurrences are undone last in, first out.
    if (LeTipoOcorrenciaPagar(DataSet->FieldByName("ID_OCORRENCIA_PAGAR")->Value()).AtualizaTitulo != 1)
        return;
    TQuery ordem(QStringLiteral("Q_OrdemOcorrencia"), QStringLiteral("Data_Base"));
    // Returns 0 when the deletion may go on. ULTIMA is the newest creation time among the title's
    // updating occurrences; it must equal that of this row. With updating occurrences made at
    // 10:00 and 11:00, the one of 11:00 gives 0 and the one of 10:00 gives 1. Two with the same
    // time may go in either order.
    ordem.SQL().SetText(PrgOcorrencia + QStringLiteral(
            " SELECT CASE WHEN U.ULTIMA IS NULL THEN 0"
            "             WHEN U.ULTIMA = (SELECT DATA_CRIACAO FROM KORVA_FIN.HISTORICO_OCORRENCIA"
            "                               WHERE ID_HISTORICO_OCORRENCIA = :ID) THEN 0 ELSE 1 END"
            " FROM (SELECT MAX(H.DATA_CRIACAO) AS ULTIMA FROM KORVA_FIN.HISTORICO_OCORRENCIA H"
            "         JOIN KORVA_FIN.OCORRENCIA_PAGAR O ON O.ID_OCORRENCIA_PAGAR = H.ID_OCORRENCIA_PAGAR"
            "        WHERE H.SEQUENCIAL_TITULO_PAGAR = :TITULO AND O.ATUALIZA_TITULO = 1) U"));
    ordem.ParamByName("ID").SetValue(DataSet->FieldByName("ID_HISTORICO_OCORRENCIA")->Value());
    ordem.ParamByName("TITULO").SetValue(DataSet->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
    ordem.Open();
    if (ordem.Fields(0)->AsInteger() != 0)
        recusa(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                              "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última criada "
                              "deverá ser a primeira a ser excluída."));
}

// -------------------------------------------------------------- attachments

void TF_Titulo_Pagar_Detalhe::tabAnexosShow(TObject *)
{
    B_AdicionaAnexos->SetEnabled(true);
    // Active is tested first, as the tab can be shown before the listing was opened. Adding needs
    // no row, so only the other two buttons depend on this.
    const bool tem = Q_TituloPagarAnexos->Active() && !Q_TituloPagarAnexos->IsEmpty();
    B_ModificaAnexos->SetEnabled(tem);
    B_ExcluiAnexos->SetEnabled(tem);
}

// Runs on every ReabreListagem, so the buttons follow the listing after the first row is added or
// the last one removed.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterOpen(TDataSet *DataSet)
{
    const bool tem = !DataSet->IsEmpty();
    B_ModificaAnexos->SetEnabled(tem);
    B_ExcluiAnexos->SetEnabled(tem);
}

// The caller has already put the listing into insert or edit, and the dialog works on that row.
// The last call deals with a row the dialog left unposted, so the listing does not stay in that
// state.
void TF_Titulo_Pagar_Detalhe::MostraAnexoNaDevolucao()
{
    F_Titulo_Pagar_Detalhe_Anexos->MainTable = Q_TituloPagarAnexos;
    F_Titulo_Pagar_Detalhe_Anexos->ShowModal();
    detalhe::CancelaEstadoAberto(Q_TituloPagarAnexos);
}

void TF_Titulo_Pagar_Detalhe::B_AdicionaAnexosClick(TObject *)
{
    if (!B_AdicionaAnexos->Enabled())
        return;
    // Outside of editing nothing is added and the listing is only read again. A new title is
    // stored first, because the attachment's row carries its key.
    if (EmEdicao()) {
        if (EmInsercao())
            GravaTituloEmEdicao();
        if (ModoDevolucao()) {
            // Insert fires Q_TituloPagarAnexosAfterInsert, so the keys are filled in before the
            // dialog shows the row.
            Q_TituloPagarAnexos->Insert();
            MostraAnexoNaDevolucao();
        } else {
            F_Titulo_Pagar_Detalhe_Anexos->NovoRegistro(Q_TituloPagarAnexos);
        }
    }
    // Saving may have left the title in browse; it returns to edit unless v_nota_entrada_fechado
    // is set.
    if (!v_nota_entrada_fechado && MainTable->State() == dsBrowse)
        MainTable->Edit();
    ReabreListagem(Q_TituloPagarAnexos, MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
}

void TF_Titulo_Pagar_Detalhe::B_ModificaAnexosClick(TObject *)
{
    if (!B_ModificaAnexos->Enabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (EmInsercao())
        GravaTituloEmEdicao();
    if (ModoDevolucao()) {
        Q_TituloPagarAnexos->Edit();
        MostraAnexoNaDevolucao();
    } else {
        F_Titulo_Pagar_Detalhe_Anexos->AlteraRegistro(Q_TituloPagarAnexos);
    }
}

void TF_Titulo_Pagar_Detalhe::B_ExcluiAnexosClick(TObject *)
{
    if (!B_ExcluiAnexos->Enabled() || Q_TituloPagarAnexos->IsEmpty())
        return;
    if (ModoDevolucao()) {
        // The same road as for the occurrences: delete in the cache, then write it at once inside
        // the caller's transaction. Outside the return mode the form does the deletion.
        Q_TituloPagarAnexos->Delete();
        AplicaExclusao(Q_TituloPagarAnexos);
    } else {
        F_Titulo_Pagar_Detalhe_Anexos->ExcluiRegistro(Q_TituloPagarAnexos, true, mrNone);
    }
    ReabreListagem(Q_TituloPagarAnexos, MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
}

void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVDblClick(TObject *) { ClicaHabilitado(B_ModificaAnexos); }

void TF_Titulo_Pagar_Detalhe::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(TObject *)
{
    if (!Q_TituloPagarAnexos->Active() || Q_TituloPagarAnexos->IsEmpty())
        return;
    // The listing carries no bytes, so the key is passed on to find the file.
    AbreAnexo(QStringLiteral("T"), Q_TituloPagarAnexos->FieldByName("ID_TITULO_PAGAR_ANEXOS")->Value());
}

// The key is needed before the post: AfterPost uses it to find the new row and store the file's
// bytes in it.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName("ID_TITULO_PAGAR_ANEXOS")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    DataSet->FieldByName("SEQUENCIAL_TITULO_PAGAR")->SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR")->Value());
}

// A refusal here keeps the row from being posted, so AfterPost does not run and neither the row
// nor the file is written. The file is asked for before the description.
void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosBeforePost(TDataSet *DataSet)
{
    if (Vazio(DataSet->FieldByName("NOME_ARQUIVO"))) {
        MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."),
                   mtError, mbOK);
        Abort();
    }
    if (Vazio(DataSet->FieldByName("DESCRICAO"))) {
        MessageDlg(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor "
                                  "verifique."),
                   mtError, mbOK);
        Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::Q_TituloPagarAnexosAfterPost(TDataSet *DataSet)
{
    // The row and the chosen file's bytes are one piece of work: a file that
    // cannot be read or stored leaves no row without its bytes behind.
    TF_Titulo_Pagar_Detalhe_Anexos *f = F_Titulo_Pagar_Detalhe_Anexos;
    // Opened before ApplyUpdates, so the row and the bytes fall in the same unit. An exception
    // below leaves the scope without Commit.
    TUnitOfWork unidade(Q_TituloPagarAnexos->Database());
    // The row has to reach the table before the UPDATE below; on a key that is not there yet it
    // would change no rows and raise no error.
    Q_TituloPagarAnexos->ApplyUpdates();
    // With no file chosen, as when only the description is edited, the stored bytes stay as they
    // are.
    if (f && !f->arquivoAnexado.isEmpty()) {
        QFile arquivo(f->arquivoAnexado);
        if (!arquivo.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Não foi possível ler o arquivo %1.").arg(f->arquivoAnexado));
        const QByteArray bytes = arquivo.readAll();
        TQuery q(QStringLiteral("Q_ArquivoAnexo"), QStringLiteral("Data_Base"));
        q.SQL().SetText(QStringLiteral(
            "UPDATE KORVA_FIN.TITULO_PAGAR_ANEXOS SET ARQUIVO = :ARQUIVO WHERE ID_TITULO_PAGAR_ANEXOS = "
            ":ID_TITULO_PAGAR_ANEXOS"));
        q.ParamByName("ARQUIVO").SetAsBlob(bytes);
        q.ParamByName("ID_TITULO_PAGAR_ANEXOS").SetValue(DataSet->FieldByName("ID_TITULO_PAGAR_ANEXOS")->Value());
        q.ExecSQL();
    }
    unidade.Commit();
    // Cleared only after the commit, so a failed post still knows its file. Left filled, the path
    // would make the next post store this file in another row.
    if (f)
        f->arquivoAnexado.clear();
}

// --------------------------------------------------------------- entry note

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick(TObject *)
{
    if (!B_AnexosNotaEntrada->Enabled() || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada> f(new TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(this));
    // AbreNota tells whether the note has files; the window is shown only if it does. The
    // unique_ptr frees the form on either branch.
    if (f->AbreNota(Q_NotaEntrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->Value()))
        f->ShowModal();
    else
        MessageDlg(QStringLiteral("ATENÇÃO! A Nota Fiscal selecionada não possue anexos."), mtWarning, mbOK);
}

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click(TObject *)
{
    if (!Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty())
        return;
    CreateForm<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(Application, F_Titulo_Pagar_Vencimentos_Notas_Entrada);
    // Frees the form and resets its global pointer on every way out of the method, including an
    // exception from ShowModal. A pointer left set would refer to a form that no longer exists.
    struct Libera {
        ~Libera()
        {
            if (F_Titulo_Pagar_Vencimentos_Notas_Entrada)
                TComponent::Free(F_Titulo_Pagar_Vencimentos_Notas_Entrada);
            F_Titulo_Pagar_Vencimentos_Notas_Entrada = nullptr;
        }
    } libera;
    // The note's key must be set before ShowModal, which does not return until the window closes.
    F_Titulo_Pagar_Vencimentos_Notas_Entrada->pb_Sequencial_Nota_Entrada =
        Q_NotaEntrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->AsInteger();
    F_Titulo_Pagar_Vencimentos_Notas_Entrada->ShowModal();
}
