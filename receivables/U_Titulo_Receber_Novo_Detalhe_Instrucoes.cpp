// Unit U_Titulo_Receber_Novo_Detalhe (instruction, observation and comment
// tabs): rows that belong to the title. Instructions are written one by one
// through the instruction dialog, each in its own unit of work in which the
// title row is re-read, because an instruction may change the title on the
// server; observation lines wait in the cache and are written inside the
// title's save; comments are written by the follow-up form.

#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "forms-base/C_EntryGrid2.h"
#include "forms-base/ControleNomeado.h"
#include "receivables/ConsultaReceber.h"
#include "receivables/GradeReceber.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/DBGrids.h"
#include "receivables/U_Acompanhamento_Titulo_Receber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

using formularios::Controle;

namespace {

const QString kMensagemSistema = QStringLiteral("Mensagem do Sistema");
const QString kDevolucaoFinanceira = QStringLiteral(
    "Esta instrução foi gerada através da uma devolução financeira, utilize este programa (Devolução Financeira) "
    "para efetuar a manutenção da instrução.");

using receber::Consulta;
using receber::Liga;

bool Vazio(TField *f)
{
    return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
}

// A tab's grid fills the tab beside its command strip.
TDBGrid *Grade(TForm *form, TWinControl *pai, const char *nome, TDataSource *fonte,
               std::initializer_list<receber::Coluna> colunas)
{
    TDBGrid *g = receber::Grade(form, pai, nome, fonte, colunas);
    g->SetAlign(alClient);
    return g;
}

void OrdenaPeloTitulo(TDBGrid *g)
{
    g->OnTitleClick = [g](TObject *, TColumn *c) { OrdenaColuna(g, c); };
}

// A tab's command strip: a panel on the right with its buttons.
TSpeedButton *Botao(TForm *form, TPanel *painel, const char *nome, const char *texto, int ordem)
{
    return Controle<TSpeedButton>(form, painel, nome, 4, 4 + ordem * 30, 82, 26, texto);
}

TPanel *Faixa(TForm *form, TWinControl *aba, const char *nome)
{
    auto *p = Controle<TPanel>(form, aba, nome, 0, 0, 90, 100);
    p->SetAlign(alRight);
    return p;
}

const QString SqlInstrucao = QStringLiteral(R"SQL(SELECT /*PRG #4050*/ IT.DATA, IT.DATA_CRIACAO, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO,
       IT.COMPLEMENTO, IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER, IT.USUARIO_CRIACAO USERNAME,
       IT.SITUACAO_APROVACAO, IT.ID_BOLETIM_OCORRENCIA_DEV,
       IC.DESCRICAO, IC.NECESSITA_APROVACAO, IC.CAMPO_MODIFICACAO,
       R.NUMERO_REMESSA, R.DATA DATA_REMESSA, RT.DATA DATA_RETORNO, RT.SEQUENCIAL_RETORNO,
       SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, IT.OBSERVACAO,
       (SELECT A.USUARIO FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V'
         ORDER BY A.DATA DESC NULLS LAST, A.ID_TITULO_PAGAR_APROVACAO DESC LIMIT 1) USUARIO_VISTO,
       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'V') DATA_VISTO,
       (SELECT A.USUARIO FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A'
         ORDER BY A.DATA DESC NULLS LAST, A.ID_TITULO_PAGAR_APROVACAO DESC LIMIT 1) USUARIO_APROVACAO,
       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A
         WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = 'A') DATA_APROVACAO
  FROM KORVA_FIN.INSTRUCAO_TITULO IT
  JOIN KORVA_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA
  LEFT JOIN KORVA_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA
  LEFT JOIN KORVA_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO
  LEFT JOIN ALL_USERS U ON U.USERNAME = IT.USUARIO_CRIACAO
 WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL
 ORDER BY IT.DATA_CRIACAO, IT.SEQUENCIAL_INSTRUCAO_RECEBER)SQL");

} // namespace

void TF_Titulo_Receber_Novo_Detalhe::CriaAreaInstrucoes()
{
    // ---- instructions
    TS_Instrucoes = new TTabSheet(this, PageControl1);
    TS_Instrucoes->SetName(QStringLiteral("TS_Instrucoes"));
    TS_Instrucoes->SetCaption(QStringLiteral("Instruções"));
    Q_Instrucao = Consulta("Q_Instrucao", SqlInstrucao);
    Upd_Instrucao = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Instrucao"));
    Upd_Instrucao->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG #4050*/ INTO KORVA_FIN.INSTRUCAO_TITULO\n"
        "  (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO,\n"
        "   COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)\n"
        "VALUES\n"
        "  (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :DATA, :USUARIO,\n"
        "   :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"));
    Upd_Instrucao->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG #4050*/ KORVA_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO\n"
        " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER"));
    Upd_Instrucao->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG #4050*/ FROM KORVA_FIN.INSTRUCAO_TITULO\n"
        " WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER"));
    Upd_Instrucao->SetDataSet(Q_Instrucao.get());
    Q_Instrucao->SetCachedUpdates(true);
    Q_Instrucao->SetUpdateObject(Upd_Instrucao.get());
    Q_Instrucao->AfterInsert = [this](TDataSet *d) { Q_InstrucaoAfterInsert(d); };
    Q_Instrucao->AfterScroll = [this](TDataSet *d) { Q_InstrucaoAfterScroll(d); };
    Q_Instrucao->AfterOpen = [this](TDataSet *d) { Q_InstrucaoAfterScroll(d); };
    Q_Instrucao->BeforePost = [this](TDataSet *d) { Q_InstrucaoBeforePost(d); };
    Q_Instrucao->AfterPost = [this](TDataSet *d) { Q_InstrucaoAfterPost(d); };
    Q_Instrucao->BeforeDelete = [this](TDataSet *d) { Q_InstrucaoBeforeDelete(d); };
    DSQ_Instrucao_Titulo = std::make_unique<TDataSource>(QStringLiteral("DSQ_Instrucao_Titulo"));
    DSQ_Instrucao_Titulo->SetDataSet(Q_Instrucao.get());

    TPanel *faixa = Faixa(this, TS_Instrucoes, "Panel_Instrucao");
    b_add_instrucao = Botao(this, faixa, "b_add_instrucao", "Adiciona", 0);
    b_mod_Instrucao = Botao(this, faixa, "b_mod_Instrucao", "Modifica", 1);
    b_del_instrucao = Botao(this, faixa, "b_del_instrucao", "Exclui", 2);
    DBGrid2 = Grade(this, TS_Instrucoes, "DBGrid2", DSQ_Instrucao_Titulo.get(),
                    {{"SEQUENCIAL_INSTRUCAO_RECEBER", "Chave", 60}, {"DATA", "Data", 110},
                     {"USERNAME", "Usuário", 90}, {"CODIGO_INSTRUCAO_COBRANCA", "Instrução", 60},
                     {"DESCRICAO", "Descrição", 180}, {"COMPLEMENTO", "Complemento", 90},
                     {"OBSERVACAO_MOSTRAR", "Observação", 200}, {"NUMERO_REMESSA", "Remessa", 60},
                     {"SEQUENCIAL_RETORNO", "Retorno", 60}, {"DATA_REMESSA", "Data Remessa", 90},
                     {"DATA_RETORNO", "Data Retorno", 90}, {"USUARIO_VISTO", "Usuário Visto", 90},
                     {"DATA_VISTO", "Data Visto", 120}, {"USUARIO_APROVACAO", "Usuário Aprovação", 100},
                     {"DATA_APROVACAO", "Data Aprovação", 120}, {"DATA_CRIACAO", "Data Criação", 120}});
    DBGrid2->SetHint(QStringLiteral("Duplo clique para mostrar a observação"));
    PopupInstrucao = new TPopupMenu(this);
    PopupInstrucao->SetName(QStringLiteral("PopupInstrucao"));
    AdicionaInstrucao1 = PopupInstrucao->Add(QStringLiteral("AdicionaInstrucao1"), QStringLiteral("Adiciona"));
    ExcluiInstrucao1 = PopupInstrucao->Add(QStringLiteral("ExcluiInstrucao1"), QStringLiteral("Exclui"));
    DBGrid2->SetPopupMenu(PopupInstrucao);
    AdicionaInstrucao1->OnClick = [this](TObject *) {
        if (b_add_instrucao->Enabled())
            b_add_instrucao->Click();
    };
    ExcluiInstrucao1->OnClick = [this](TObject *) {
        if (b_del_instrucao->Enabled())
            b_del_instrucao->Click();
    };
    b_add_instrucao->OnClick = [this](TObject *s) { b_add_instrucaoClick(s); };
    b_mod_Instrucao->OnClick = [this](TObject *s) { b_mod_InstrucaoClick(s); };
    b_del_instrucao->OnClick = [this](TObject *s) { b_del_instrucaoClick(s); };
    DBGrid2->OnDblClick = [this](TObject *s) { DBGrid2DblClick(s); };

    // ---- observation lines (the tab of the cooperative's installations)
    Q_Observacao = Consulta("Q_Observacao", QStringLiteral(
        "SELECT /*PRG #4050*/ ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1 DIA,\n"
        "       OBSERVACAO2 N_NOTA, OBSERVACAO3 SERIE, OBSERVACAO4 VALOR\n"
        "  FROM KORVA_FIN.TITULO_RECEBER_OBSERVACAO\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL\n"
        " ORDER BY ID_TITULO_RECEBER_OBSERVACAO"));
    Upd_Observacao = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Observacao"));
    Upd_Observacao->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG #4050*/ INTO KORVA_FIN.TITULO_RECEBER_OBSERVACAO\n"
        "  (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER, OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4)\n"
        "VALUES (:ID_TITULO_RECEBER_OBSERVACAO, :SEQUENCIAL_TITULO_RECEBER, :DIA, :N_NOTA, :SERIE, :VALOR)"));
    Upd_Observacao->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG #4050*/ KORVA_FIN.TITULO_RECEBER_OBSERVACAO\n"
        "   SET OBSERVACAO1 = :DIA, OBSERVACAO2 = :N_NOTA, OBSERVACAO3 = :SERIE, OBSERVACAO4 = :VALOR\n"
        " WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO"));
    Upd_Observacao->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG #4050*/ FROM KORVA_FIN.TITULO_RECEBER_OBSERVACAO\n"
        " WHERE ID_TITULO_RECEBER_OBSERVACAO = :OLD_ID_TITULO_RECEBER_OBSERVACAO"));
    Upd_Observacao->SetDataSet(Q_Observacao.get());
    Q_Observacao->SetCachedUpdates(true);
    Q_Observacao->SetUpdateObject(Upd_Observacao.get());
    Q_Observacao->AfterInsert = [this](TDataSet *d) { Q_ObservacaoAfterInsert(d); };
    Q_Observacao->AfterPost = [this](TDataSet *d) { Q_ObservacaoAfterPost(d); };
    DS_Observacao = std::make_unique<TDataSource>(QStringLiteral("DS_Observacao"));
    DS_Observacao->SetDataSet(Q_Observacao.get());
    faixa = Faixa(this, TS_Observacoes, "Panel_Observacao");
    b_add_pagar = Botao(this, faixa, "b_add_pagar", "Adiciona", 0);
    b_modifica_pagar = Botao(this, faixa, "b_modifica_pagar", "Modifica", 1);
    b_exclui_pagar = Botao(this, faixa, "b_exclui_pagar", "Exclui", 2);
    DBGrid3 = Grade(this, TS_Observacoes, "DBGrid3", DS_Observacao.get(),
                    {{"DIA", "Dia", 60}, {"N_NOTA", "Nota Nº", 90}, {"SERIE", "Série", 60}, {"VALOR", "Valor", 100}});
    // The lines are typed in the grid itself.
    DBGrid3->SetReadOnly(false);
    // The receipt history sorts by its titles as these two grids do.
    for (TDBGrid *g : {DBGrid2, DBGrid3, DBGrid1})
        OrdenaPeloTitulo(g);
    b_add_pagar->OnClick = [this](TObject *s) { b_add_pagarClick(s); };
    b_modifica_pagar->OnClick = [this](TObject *s) { b_modifica_pagarClick(s); };
    b_exclui_pagar->OnClick = [this](TObject *s) { b_exclui_pagarClick(s); };

    // ---- follow-up comments
    TS_Comentarios = new TTabSheet(this, PageControl1);
    TS_Comentarios->SetName(QStringLiteral("TS_Comentarios"));
    TS_Comentarios->SetCaption(QStringLiteral("Comentários"));
    // The whole comment is read: the follow-up form writes back what it
    // holds, and a shortened text would cut the stored comment. The grid
    // shows its first 200 characters.
    Q_Comentario = Consulta("Q_Comentario", QStringLiteral(
        "SELECT /*PRG #4050*/ C.DATA_OCORRENCIA, C.DATA_PROX_OCORRENCIA, C.COMENTARIO,\n"
        "       SUBSTR(C.COMENTARIO, 1, 200) COMENTARIO_MOSTRAR, C.USUARIO, C.ID_COMENTARIO_TITULO_RECEBER,\n"
        "       C.SEQUENCIAL_TITULO_RECEBER, C.ID_OCORRENCIA_TITULO_RECEBER, C.SEQUENCIAL_CHEQUE_PRE\n"
        "  FROM KORVA_FIN.COMENTARIO_TITULO_RECEBER C\n"
        " WHERE C.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        " ORDER BY C.DATA_OCORRENCIA DESC"));
    Upd_Comentario = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Comentario"));
    Upd_Comentario->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG #4050*/ INTO KORVA_FIN.COMENTARIO_TITULO_RECEBER\n"
        "  (DATA_OCORRENCIA, DATA_PROX_OCORRENCIA, COMENTARIO, USUARIO, ID_COMENTARIO_TITULO_RECEBER,\n"
        "   SEQUENCIAL_TITULO_RECEBER, ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE)\n"
        "VALUES (:DATA_OCORRENCIA, :DATA_PROX_OCORRENCIA, :COMENTARIO, :USUARIO, :ID_COMENTARIO_TITULO_RECEBER,\n"
        "   :SEQUENCIAL_TITULO_RECEBER, :ID_OCORRENCIA_TITULO_RECEBER, :SEQUENCIAL_CHEQUE_PRE)"));
    Upd_Comentario->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG #4050*/ KORVA_FIN.COMENTARIO_TITULO_RECEBER SET\n"
        "  DATA_OCORRENCIA = :DATA_OCORRENCIA, DATA_PROX_OCORRENCIA = :DATA_PROX_OCORRENCIA, COMENTARIO = :COMENTARIO,\n"
        "  USUARIO = :USUARIO, ID_COMENTARIO_TITULO_RECEBER = :ID_COMENTARIO_TITULO_RECEBER,\n"
        "  SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER,\n"
        "  ID_OCORRENCIA_TITULO_RECEBER = :ID_OCORRENCIA_TITULO_RECEBER, SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE\n"
        " WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"));
    Upd_Comentario->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG #4050*/ FROM KORVA_FIN.COMENTARIO_TITULO_RECEBER\n"
        " WHERE ID_COMENTARIO_TITULO_RECEBER = :OLD_ID_COMENTARIO_TITULO_RECEBER"));
    Upd_Comentario->SetDataSet(Q_Comentario.get());
    Q_Comentario->SetCachedUpdates(true);
    Q_Comentario->SetUpdateObject(Upd_Comentario.get());
    Q_Comentario->AfterInsert = [this](TDataSet *d) { Q_ComentarioAfterInsert(d); };
    Ds_Comentario = std::make_unique<TDataSource>(QStringLiteral("Ds_Comentario"));
    Ds_Comentario->SetDataSet(Q_Comentario.get());
    faixa = Faixa(this, TS_Comentarios, "Panel_Comentario");
    b_add_adiciona = Botao(this, faixa, "b_add_adiciona", "Adiciona", 0);
    b_Mod_Comentario = Botao(this, faixa, "b_Mod_Comentario", "Modifica", 1);
    b_Mod_Comentario->SetHint(QStringLiteral("O comentário só poderá ser alterado pelo mesmo usuário que criou."));
    b_Del_comentario = Botao(this, faixa, "b_Del_comentario", "Exclui", 2);
    b_Del_comentario->SetHint(
        QStringLiteral("A exclusão só será possível caso os paramêtros de venda estejam configurados."));
    DBGrid4 = Grade(this, TS_Comentarios, "DBGrid4", Ds_Comentario.get(),
                    {{"DATA_OCORRENCIA", "Data", 110}, {"COMENTARIO_MOSTRAR", "Comentário", 400},
                     {"DATA_PROX_OCORRENCIA", "Próx. Acompanhamento", 120}, {"USUARIO", "Usuário", 100}});
    DBGrid4->SetHint(QStringLiteral("Duplo clique para visualizar o comentário"));
    DBGrid4->OnDblClick = [this](TObject *) {
        if (Q_Comentario->Active() && !Q_Comentario->IsEmpty())
            b_Mod_Comentario->Click();
    };
    b_add_adiciona->OnClick = [this](TObject *s) { b_add_adicionaClick(s); };
    b_Mod_Comentario->OnClick = [this](TObject *s) { b_Mod_ComentarioClick(s); };
    b_Del_comentario->OnClick = [this](TObject *s) { b_Del_comentarioClick(s); };

    QParametroVenda = Consulta("QParametroVenda", QStringLiteral(
        "SELECT /*PRG #4050*/ P.BO_PERMITE_USUARIO_EXCLUIR, P.BO_PERMITE_OUTROS_EXCLUIR, PU.USUARIO USUARIO_COBRANCA\n"
        "  FROM KORVA_VEN.PARAMETROS P\n"
        "  LEFT JOIN KORVA_VEN.PARAMETROS_USUARIO_COBRANCA PU ON PU.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "   AND PU.USUARIO = :USUARIO\n"
        " WHERE P.CODIGO_EMPRESA = :EMPRESA"));

    CreateForm<TF_Titulo_Receber_Novo_Detalhe_Instrucao>(this, F_Instrucao);
    F_Instrucao->LigaFonte(DSQ_Instrucao_Titulo.get());
    CreateForm<TF_Acompanhamento_Titulo_Receber>(this, F_Acompanhamento);
    F_Acompanhamento->LigaFonte(Ds_Comentario.get());
}

void TF_Titulo_Receber_Novo_Detalhe::AbreInstrucoesObservacoes()
{
    TField *chave = MainTable->FindField(QStringLiteral("CHAVE"));
    Q_Instrucao->Close();
    Liga(Q_Instrucao.get(), "SEQUENCIAL", chave);
    Q_Instrucao->Open();
    Q_Observacao->Close();
    Liga(Q_Observacao.get(), "SEQUENCIAL", chave);
    Q_Observacao->Open();
    for (TSpeedButton *b : {b_add_instrucao, b_add_pagar, b_modifica_pagar, b_exclui_pagar, b_add_adiciona,
                            b_Mod_Comentario, b_Del_comentario})
        Ligado(b, true);
}

void TF_Titulo_Receber_Novo_Detalhe::AbreComentarios()
{
    Q_Comentario->Close();
    Liga(Q_Comentario.get(), "SEQUENCIAL_TITULO_RECEBER", MainTable->FindField(QStringLiteral("CHAVE")));
    Q_Comentario->Open();
}

void TF_Titulo_Receber_Novo_Detalhe::GravaObservacoes()
{
    if (Q_Observacao->Active() && Q_Observacao->UpdatesPending())
        Q_Observacao->ApplyUpdates();
}

// ---- instructions

void TF_Titulo_Receber_Novo_Detalhe::SalvaTituloAntes(bool Sempre)
{
    if (!detalhe::EmEdicao(MainTable))
        return;
    if (EmDevolucao()) {
        if (!Sempre)
            return;
        // The wizard owns the transaction: the title goes out in it.
        detalhe::VerificaGravacao(MainTable, NO_Insert, NO_Update, EmConsulta());
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    } else {
        if (!Sempre && MainTable->State() != dsInsert && !RegistroAlterado(MainTable))
            return;
        Grava();
        Q_Observacao->CommitUpdates();
    }
    if (!detalhe::EmEdicao(MainTable))
        MainTable->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick(TObject *)
{
    F_Instrucao->OnCommit = [this](bool Exclusao) { RecarregaTituloReceber(Exclusao); };
    SalvaTituloAntes(false);
    F_Instrucao->NovoRegistro(Q_Instrucao.get());
    // A whole abatement leaves nothing to receive: the list must search
    // again to drop the title when the form closes.
    if (MainTable->FieldByName("VALOR_ATUALIZADO")->AsCurrency() == Currency())
        gerou_abatimento_integral = 1;
    AplicaRegrasInstrucao();
    if (!detalhe::EmEdicao(MainTable) && !MainTable->IsEmpty())
        MainTable->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick(TObject *)
{
    F_Instrucao->OnCommit = [this](bool Exclusao) { RecarregaTituloReceber(Exclusao); };
    SalvaTituloAntes(true);
    F_Instrucao->AlteraRegistro(Q_Instrucao.get());
    if (!detalhe::EmEdicao(MainTable) && !MainTable->IsEmpty())
        MainTable->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick(TObject *)
{
    F_Instrucao->OnCommit = [this](bool Exclusao) { RecarregaTituloReceber(Exclusao); };
    auto q = Consulta("Q_PermissaoExclusao", QStringLiteral(
        "SELECT /*PRG #4050*/ F.PERMITE_EXCLUIR_INSTRUCOES,\n"
        "       KORVA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:codigo) PERMISSAO_USUARIO\n"
        "  FROM KORVA_RH.FUNCIONARIO F\n"
        " WHERE F.USERNAME = :usuario"));
    const QString usuario = UsuarioBanco();
    q->ParamByName("usuario").SetAsString(usuario);
    Liga(q.get(), "codigo", Q_Instrucao->FieldByName("CODIGO_INSTRUCAO_COBRANCA"));
    q->Open();
    if (q->IsEmpty() || q->FieldByName("PERMITE_EXCLUIR_INSTRUCOES")->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Usuário não possui permissão para excluir a Instrução !"), mtInformation, mbOK);
        return;
    }
    if (q->FieldByName("PERMISSAO_USUARIO")->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança."
                                  "  Por favor, verifique!")
                       .arg(usuario),
                   mtInformation, mbOK);
        return;
    }
    F_Instrucao->ExcluiRegistro(Q_Instrucao.get());
    AplicaRegrasInstrucao();
    if (!detalhe::EmEdicao(MainTable) && !MainTable->IsEmpty())
        MainTable->Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterInsert(TDataSet *d)
{
    const TDateTime agora = DataHoraServidor();
    d->FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER")->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_instrucao_titulo")));
    d->FieldByName("SEQUENCIAL_TITULO_RECEBER")->SetValue(MainTable->FieldByName("CHAVE")->Value());
    d->FieldByName("USUARIO")->SetAsInteger(CodigoUsuarioBanco());
    d->FieldByName("USERNAME")->SetAsString(UsuarioBanco());
    d->FieldByName("DATA")->SetAsDateTime(agora);
    d->FieldByName("DATA_CRIACAO")->SetAsDateTime(agora);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterScroll(TDataSet *d)
{
    const bool vazio = !d->Active() || d->IsEmpty();
    const bool enviada = !vazio && (!d->FieldByName("SEQUENCIAL_RETORNO")->IsNull() ||
                                    !d->FieldByName("NUMERO_REMESSA")->IsNull());
    Ligado(b_del_instrucao, !vazio && !enviada);
    ExcluiInstrucao1->SetEnabled(b_del_instrucao->Enabled());
    bool modifica = !vazio;
    if (modifica && LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toString().trimmed() != QLatin1String("0") &&
        d->FieldByName("NECESSITA_APROVACAO")->AsInteger() == 1 &&
        d->FieldByName("SITUACAO_APROVACAO")->AsString() == QLatin1String("A"))
        modifica = false;
    Ligado(b_mod_Instrucao, modifica);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforePost(TDataSet *d)
{
    TDBEdit *codigo = F_Instrucao->DBEdit1;
    // 1
    if (Vazio(d->FieldByName("CODIGO_INSTRUCAO_COBRANCA"))) {
        MessageDlg(QStringLiteral("É necessário informar uma instrução de cobrança! Por Favor verifique! ."), mtError,
                   mbOK);
        if (codigo->CanFocus())
            codigo->SetFocus();
        Abort();
    }
    // 2
    auto q = Consulta("Q_InstrucaoCobranca", QStringLiteral(
        "SELECT /*PRG #4050*/ campo_modificacao, descricao,\n"
        "       korva_fin.pkg_instrucao_cobranca.permissao_usuario(codigo_instrucao_cobranca) permissao_usuario\n"
        "  FROM korva_fin.instrucao_cobranca\n"
        " WHERE codigo_instrucao_cobranca = :codigo"));
    Liga(q.get(), "codigo", d->FieldByName("CODIGO_INSTRUCAO_COBRANCA"));
    q->Open();
    if (q->IsEmpty() || q->FieldByName("permissao_usuario")->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Operação não permitida! Usuário: \"%1\", não tem permissão na instrução de cobrança: "
                                  "\"%2\".  Por favor, verifique")
                       .arg(UsuarioBanco(), q->IsEmpty() ? QString() : q->FieldByName("descricao")->AsString()),
                   mtInformation, mbOK);
        Abort();
    }
    // 3
    if (q->FieldByName("campo_modificacao")->AsString() == QLatin1String("I")) {
        Application->MessageBox(
            QStringLiteral("ATENÇÃO: Instrução que altera a espécie de cobrança do titulo deverá ser cadastrada a partir "
                           "do programa específico para inclusão de instruções -> \"Cadastro de Instruções\""),
            QStringLiteral(".:: Atenção ::."), MB_ICONINFORMATION);
        Abort();
    }
    // 4
    d->FieldByName("OBSERVACAO_MOSTRAR")->SetAsString(d->FieldByName("OBSERVACAO")->AsString().left(250));
    // 5
    if (!d->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->IsNull()) {
        MessageDlg(kDevolucaoFinanceira, mtError, mbOK);
        Abort();
    }
    // 6: a date mask left blank holds only its separators.
    TField *complemento = d->FieldByName("COMPLEMENTO");
    if (!complemento->IsNull() && complemento->AsString().remove(u'/').trimmed().isEmpty())
        complemento->Clear();
    if (F_Instrucao->DBEdit2->CanFocus() && Vazio(complemento)) {
        MessageDlg(QStringLiteral("É necessário preencher o complemento para esta instrução! Por Favor verifique! ."),
                   mtError, mbOK);
        Abort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterPost(TDataSet *)
{
    const bool estrangeira = MainTable->FieldByName("CODIGO_INDICE")->AsString() !=
                             LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toString().trimmed();
    DBTextMoeda1->SetVisible(estrangeira);
    DBTextMoeda2->SetVisible(estrangeira);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforeDelete(TDataSet *d)
{
    // 1: title-changing instructions are undone newest first.
    auto q = Consulta("Q_UltimaInstrucao", QStringLiteral(
        "SELECT /*PRG #4050*/ IC.ATUALIZA_TITULO,\n"
        "       (SELECT MAX(IT.DATA_CRIACAO) FROM KORVA_FIN.INSTRUCAO_TITULO IT\n"
        "          JOIN KORVA_FIN.INSTRUCAO_COBRANCA I ON I.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA\n"
        "         WHERE IT.SEQUENCIAL_TITULO_RECEBER = :titulo AND I.ATUALIZA_TITULO = 1) ULTIMA\n"
        "  FROM KORVA_FIN.INSTRUCAO_COBRANCA IC\n"
        " WHERE IC.CODIGO_INSTRUCAO_COBRANCA = :codigo"));
    Liga(q.get(), "titulo", d->FieldByName("SEQUENCIAL_TITULO_RECEBER"));
    Liga(q.get(), "codigo", d->FieldByName("CODIGO_INSTRUCAO_COBRANCA"));
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("ATUALIZA_TITULO")->AsInteger() == 1 && !q->FieldByName("ULTIMA")->IsNull() &&
        q->FieldByName("ULTIMA")->AsDateTime() != d->FieldByName("DATA_CRIACAO")->AsDateTime()) {
        MessageDlg(QStringLiteral("Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                                  "titulo devem ser excluídas de acordo com a ordem de criação das mesmas, a última "
                                  "criada deverá ser a primeira a ser excluída."),
                   mtError, mbOK);
        Abort();
    }
    // 2
    if (!d->FieldByName("ID_BOLETIM_OCORRENCIA_DEV")->IsNull()) {
        MessageDlg(kDevolucaoFinanceira, mtError, mbOK);
        Abort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid2DblClick(TObject *)
{
    if (!Q_Instrucao->Active() || Q_Instrucao->IsEmpty() || Vazio(Q_Instrucao->FieldByName("OBSERVACAO")))
        return;
    TF_Titulo_Receber_Novo_Observacao_Instrucao *viewer = nullptr;
    CreateForm<TF_Titulo_Receber_Novo_Observacao_Instrucao>(this, viewer);
    struct Libera {
        TF_Titulo_Receber_Novo_Observacao_Instrucao *f;
        ~Libera() { TComponent::Free(f); }
    } libera{viewer};
    viewer->DBMemo1->SetDataSource(DSQ_Instrucao_Titulo.get());
    viewer->DBMemo1->SetDataField(QStringLiteral("OBSERVACAO"));
    viewer->DBMemo1->SetReadOnly(true);
    viewer->ShowModal();
}

// ---- observation lines

void TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick(TObject *)
{
    // The line needs the title's key: a new title is saved first.
    if (MainTable->State() == dsInsert && !EmDevolucao())
        SalvaTituloAntes(true);
    Q_Observacao->Insert();
    if (DBGrid3->CanFocus())
        DBGrid3->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_modifica_pagarClick(TObject *)
{
    Q_Observacao->Edit();
    if (DBGrid3->CanFocus())
        DBGrid3->SetFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick(TObject *)
{
    Q_Observacao->Delete();
    {
        TUnitOfWork unit(Q_Observacao->Database());
        Q_Observacao->ApplyUpdates();
        unit.Commit();
    }
    if (!EmDevolucao())
        Q_Observacao->CommitUpdates();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterInsert(TDataSet *d)
{
    d->FieldByName("ID_TITULO_RECEBER_OBSERVACAO")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_titulo_receber_observacao")));
    d->FieldByName("SEQUENCIAL_TITULO_RECEBER")->SetValue(MainTable->FieldByName("CHAVE")->Value());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ObservacaoAfterPost(TDataSet *d)
{
    if (Vazio(d->FieldByName("DIA")) || Vazio(d->FieldByName("VALOR")))
        d->Delete();
}

// ---- comments

void TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick(TObject *)
{
    F_Acompanhamento->NovoRegistro(Q_Comentario.get());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_ComentarioAfterInsert(TDataSet *d)
{
    d->FieldByName("ID_COMENTARIO_TITULO_RECEBER")
        ->SetAsFloat(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
    d->FieldByName("DATA_OCORRENCIA")->SetAsDateTime(Now());
    d->FieldByName("USUARIO")->SetAsString(UsuarioBanco());
    d->FieldByName("SEQUENCIAL_TITULO_RECEBER")->SetValue(MainTable->FieldByName("CHAVE")->Value());
}

void TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick(TObject *)
{
    if (Q_Comentario->FieldByName("USUARIO")->AsString() != UsuarioBanco()) {
        Application->MessageBox(QStringLiteral("Não foi possível alterar o comentário. Apenas o usuário de criação "
                                               "poderá altera-lo!"),
                                kMensagemSistema, MB_ICONINFORMATION);
        return;
    }
    F_Acompanhamento->AlteraRegistro(Q_Comentario.get());
}

void TF_Titulo_Receber_Novo_Detalhe::b_Del_comentarioClick(TObject *)
{
    const QString usuario = UsuarioBanco();
    QParametroVenda->Close();
    Liga(QParametroVenda.get(), "EMPRESA", MainTable->FieldByName("CODIGO_EMPRESA"));
    QParametroVenda->ParamByName("USUARIO").SetAsString(usuario);
    QParametroVenda->Open();
    const bool proprio = !QParametroVenda->IsEmpty() &&
                         QParametroVenda->FieldByName("BO_PERMITE_USUARIO_EXCLUIR")->AsInteger() == 1 &&
                         Q_Comentario->FieldByName("USUARIO")->AsString() == usuario;
    const bool cobranca = !QParametroVenda->IsEmpty() &&
                          QParametroVenda->FieldByName("BO_PERMITE_OUTROS_EXCLUIR")->AsInteger() == 1 &&
                          !QParametroVenda->FieldByName("USUARIO_COBRANCA")->IsNull();
    if (!proprio && !cobranca) {
        Application->MessageBox(QStringLiteral("Não foi possível excluir o comentário. Por favor, verifique os "
                                               "parametros de \"Crédito e Cobrança\" nos Parâmetros de Vendas!"),
                                kMensagemSistema, MB_ICONINFORMATION);
        return;
    }
    F_Acompanhamento->ExcluiRegistro(Q_Comentario.get(), true, mrNone);
}
