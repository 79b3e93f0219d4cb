/*
 * Edits one bank, with tabs for electronic payment, the cheque layout, bar-code types, statement
 * histories and financial products. The bank row lives in the list form's query, reached through
 * Banco(); the three satellite lists have queries of their own here, filtered by bank code and
 * reopened when the form is shown. Adding or changing a satellite row passes through
 * GravaBancoEmEdicao, so a pending bank edit is saved first. AfterInsert hooks give new satellite
 * rows their id and bank code, and the BeforePost hooks of the types and histories refuse invalid
 * rows.
 */
#include "payables/U_Banco_Detalhe.h"

#include "forms-base/ControleNomeado.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "frame/U_KORVA_Controles.h"
#include "frame/U_KORVA_Sessao.h"
#include "frame/korvafin_export_table.h"
#include "payables/U_Banco.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_Copia_Config_Boleto.h"
#include "payables/U_Detalhe_Banco_Cheque.h"
#include "payables/U_TipoCodBar.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

// Turns null by itself when the form is destroyed, as a QPointer does.
QPointer<TF_Banco_Detalhe> F_Banco_Detalhe;

// Both messages are shown by the list form's BeforePost hook, which checks the two routine names.
const QString MsgRotinaRemessaInexistente = QStringLiteral("Rotina \"Gera Remessa\" inexistente no módulo!");
const QString MsgRotinaRetornoInexistente = QStringLiteral("Rotina \"Processa Retorno\" inexistente no módulo!");

namespace {

// Expands the export table into one comparison per entry and keeps the names whose type, turned
// into text by the macro, equals tipo. The match is exact, capitals included: a type the table
// does not have gives an empty list, and the list form would then refuse every routine name that
// is not blank.
QStringList ExportacoesDoTipo(const char *tipo)
{
    QStringList nomes;
// The table calls this macro with four arguments per entry, so all four must be declared even
// though two suffice here.
#define KORVA_NOME_DO_TIPO(nome, tipoExportacao, rotina, titulo)                                                    \
    if (qstrcmp(#tipoExportacao, tipo) == 0)                                                                      \
        nomes << QStringLiteral(#nome);
    KORVAFIN_EXPORTACOES(KORVA_NOME_DO_TIPO)
#undef KORVA_NOME_DO_TIPO
    return nomes;
}

const QString Advertencia = QStringLiteral(".:: Advertência ::.");

using formularios::Controle;

void Rotulo(TForm *form, TWinControl *parent, const char *texto, int left, int top, int width = 150)
{
    auto *l = new TLabel(form, parent);
    l->SetBounds(left, top, width, 16);
    l->SetCaption(QString::fromUtf8(texto));
}

// Puts the label at top and the edit 18 below it. DBEdit1, placed at 45, therefore has its edit at
// 63, which is the line DBCheckBox1 is set on to stand level with it.
TDBEdit *Campo(TForm *form, TWinControl *parent, TDataSource *source, const char *nome, const char *campo,
               const char *rotulo, int left, int top, int width)
{
    Rotulo(form, parent, rotulo, left, top);
    auto *e = Controle<TDBEdit>(form, parent, nome, left, top + 18, width, 22);
    e->SetDataSource(source);
    e->SetDataField(QString::fromLatin1(campo));
    return e;
}

TSpeedButton *Botao(TForm *form, TWinControl *parent, const char *nome, const char *texto, int left, int top)
{
    // With a width of 90, buttons placed at 10, 105, 200 and 295 stand 5 apart.
    auto *b = Controle<TSpeedButton>(form, parent, nome, left, top, 90, 25);
    b->SetCaption(QString::fromUtf8(texto));
    return b;
}

// A grid's pop-up menu: each item clicks its button, only while that button
// is enabled.
TPopupMenu *MenuDosBotoes(TForm *form, const char *nome, std::initializer_list<std::pair<TSpeedButton *, const char *>> botoes)
{
    auto *menu = new TPopupMenu(form);
    menu->SetName(QString::fromLatin1(nome));
    // Shortcuts go by position, so callers list the add, change and delete buttons in that order.
    // The table has five entries, so a menu can take at most five buttons.
    static const char *const atalhos[] = {"Ins", "Alt+Enter", "Ctrl+Del", "", ""};
    int i = 0;
    for (const auto &[botao, titulo] : botoes) {
        // The separator goes in before the fourth item: PM_TipoCodBar gets one ahead of its copy
        // item, while PM_Extrato, with three items, gets none.
        if (i == 3)
            menu->Add(QStringLiteral("%1_N1").arg(QString::fromLatin1(nome)), QStringLiteral("-"));
        // The pointer is copied because the lambda outlives both the loop and the temporary list
        // that botao refers to.
        TSpeedButton *b = botao;
        menu->Add(QStringLiteral("%1_%2").arg(QString::fromLatin1(nome)).arg(i), QString::fromUtf8(titulo),
                  QString::fromLatin1(atalhos[i]), [b](TObject *) {
                      if (b->Enabled())
                          b->Click();
                  });
        ++i;
    }
    return menu;
}

// A new row that has not been posted counts as being edited too.
bool EmEdicao(const TDataSet *d)
{
    return d->State() == dsEdit || d->State() == dsInsert;
}

} // namespace

const QStringList &RotinasRemessaPagamento()
{
    // Filtered at the first call and kept from then on, which is enough because the export table
    // is fixed at compile time.
    static const QStringList nomes = ExportacoesDoTipo("Remessa");
    return nomes;
}

const QStringList &RotinasRetornoPagamento()
{
    static const QStringList nomes = ExportacoesDoTipo("Retorno");
    return nomes;
}

TF_Banco_Detalhe::TF_Banco_Detalhe(TComponent *AOwner) : TF_DetailGrid2(AOwner)
{
    SetName(QStringLiteral("F_Banco_Detalhe"));
    SetCaption(QStringLiteral("Detalhes do Banco"));
    SetBounds(0, 0, 780, 520);
    SetPosition(poScreenCenter);

    // The bank's data source is picked up once, here. If the list form does not exist yet, the
    // controls are bound to null and nothing in this file binds them later.
    TDataSource *banco = F_Banco ? F_Banco->DS_Banco : nullptr;
    DBEdit1 = Campo(this, this, banco, "DBEdit1", "CODIGO_BANCO", "Banco", 10, 45, 60);
    DBEdit2 = Campo(this, this, banco, "DBEdit2", "NOME", "Nome", 80, 45, 300);
    DBEdit3 = Campo(this, this, banco, "DBEdit3", "HOME_PAGE", "Página Web", 390, 45, 200);
    DBCheckBox1 = Controle<TDBCheckBox>(this, this, "DBCheckBox1", 600, 63, 170, 22);
    DBCheckBox1->SetCaption(QStringLiteral("Banco Correspondente"));
    DBCheckBox1->SetDataSource(banco);
    DBCheckBox1->SetDataField(QStringLiteral("BANCO_CORRESPONDENTE"));
    // The column holds 1 or 0, and a new bank starts with the 0 set by the list's AfterInsert
    // hook.
    DBCheckBox1->ValueChecked = QStringLiteral("1");
    DBCheckBox1->ValueUnchecked = QStringLiteral("0");
    DBEdit1->OnExit = [this](TObject *s) { DBEdit1Exit(s); };
    FirstTabField = DBEdit1;

    PageControl1 = Controle<TPageControl>(this, this, "PageControl1", 0, 95, 780, 425);
    auto aba = [this](const char *nome, const char *titulo) {
        auto *t = new TTabSheet(this, PageControl1);
        t->SetName(QString::fromLatin1(nome));
        t->SetCaption(QString::fromUtf8(titulo));
        return t;
    };
    TS_PagamentoEletronico = aba("TS_PagamentoEletronico", "Pagamento Eletrônico");
    TS_Cheque = aba("TS_Cheque", "Cheque");
    TS_TipoCodBar = aba("TS_TipoCodBar", "Tipos de Códigos de Barra");
    TS_Extrato = aba("TS_Extrato", "Extrato Bancário");
    TS_Produtos = aba("TS_Produtos", "Produtos Financeiros");

    // Electronic payment: the two export names are typed in lower case,
    // as the module's exports are named.
    TWinControl *pe = TS_PagamentoEletronico;
    DBEdit_Remessa = Campo(this, pe, banco, "DBEdit_Remessa", "REMESSA_PAGAMENTO_ELETRONICO", "Gera Remessa", 10, 10, 320);
    DBEdit_Retorno = Campo(this, pe, banco, "DBEdit_Retorno", "RETORNO_PAGAMENTO_ELETRONICO", "Processa Retorno", 10, 55, 320);
    // The check against the export list is case sensitive, so the same name typed in capitals
    // would be refused when the bank is posted.
    DBEdit_Remessa->SetCharCase(ecLowerCase);
    DBEdit_Retorno->SetCharCase(ecLowerCase);
    Rotulo(this, pe, "Leiaute", 350, 10);
    DBComboBox_Leiaute = Controle<TDBComboBox>(this, pe, "DBComboBox_Leiaute", 350, 28, 120, 22);
    // The chosen text itself is what LEIAUTE_PAGFOR receives. The first one is also the value
    // given to a new bank, so changing it means changing Q_BancoAfterInsert as well.
    DBComboBox_Leiaute->SetItems({QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"),
                                  QStringLiteral("CNAB 500"), QStringLiteral("CNAB 600")});
    DBComboBox_Leiaute->SetDataSource(banco);
    DBComboBox_Leiaute->SetDataField(QStringLiteral("LEIAUTE_PAGFOR"));
    DBEdit_ISPB = Campo(this, pe, banco, "DBEdit_ISPB", "CODIGO_ISPB", "Codigo ISPB", 350, 55, 100);
    // The length is limited here and the kind of character in DBEdit_ISPBKeyPress.
    DBEdit_ISPB->SetMaxLength(8);
    DBEdit_ISPB->OnKeyPress = [this](TObject *s, QChar &k) { DBEdit_ISPBKeyPress(s, k); };
    DBEdit_VersaoLeiaute = Campo(this, pe, banco, "DBEdit_VersaoLeiaute", "VERSAO_LEIAUTE_ARQUIVO_PAGFOR",
                                 "Versão Layout Arquivo", 10, 100, 60);
    DBEdit_VersaoLeiaute->SetMaxLength(3);
    DBEdit_VersaoLeiaute->SetCharCase(ecLowerCase);
    DBEdit_Densidade = Campo(this, pe, banco, "DBEdit_Densidade", "DENSIDADE_GRAVACAO_PAGFOR",
                             "Densidade Gravação Remessa", 180, 100, 80);
    DBEdit_Densidade->SetMaxLength(5);
    DBEdit_Densidade->SetCharCase(ecLowerCase);
    DBEdit_NumeroInicial = Campo(this, pe, banco, "DBEdit_NumeroInicial", "NUMERO_INICIAL_REMESSA_PAGFOR",
                                 "Número Inícial Remessa", 350, 100, 80);
    // Leaving this blank or typing 0 is not refused: the list's BeforePost hook turns either into
    // 1.
    DBEdit_NumeroInicial->SetMaxLength(5);
    DBEdit_NumeroInicial->SetCharCase(ecUpperCase);

    // Cheque: the layout's bottom panel.
    TWinControl *ch = TS_Cheque;
    DBEdit_QtdCheques = Campo(this, ch, banco, "DBEdit_QtdCheques", "QUANTIDADE_CHEQUES", "Quantidade Cheques", 10, 300, 80);
    DBEdit_QtdLinhas = Campo(this, ch, banco, "DBEdit_QtdLinhas", "QUANTIDADE_LINHAS", "Quantidade Linhas", 170, 300, 80);
    DBEdit_Largura = Campo(this, ch, banco, "DBEdit_Largura", "LARGURA", "Largura", 330, 300, 80);
    DBEdit_DigitoImpressora = Campo(this, ch, banco, "DBEdit_DigitoImpressora", "DIGITO_IMPRESSORA_CHEQUE",
                                    "Digito Impressora", 490, 300, 60);

    // The box imitates a cheque: labels stand for its printed text, and buttons for the parts
    // whose settings open in a form of their own.
    GB_Cheque = Controle<TGroupBox>(this, ch, "GB_Cheque", 10, 10, 690, 270);
    Rotulo(this, GB_Cheque, "Pague por este cheque", 20, 70, 200);
    Rotulo(this, GB_Cheque, "Nominal a", 20, 140, 100);
    Rotulo(this, GB_Cheque, "________________________________", 420, 225, 250);
    Rotulo(this, GB_Cheque, "Assinatura", 500, 245, 100);
    // Carries the address of the member to fill, so a single loop can create the buttons and store
    // each in its own field.
    struct BotaoCheque {
        TSpeedButton **botao;
        const char *nome;
        const char *texto;
        int left, top;
    };
    const BotaoCheque botoes[] = {
        {&b_valor, "b_valor", "&R$ 1.234,78", 540, 20},
        {&b_extenso1, "b_extenso1", "Mil, duzentos e trinta e quatro reais e", 200, 65},
        {&b_extenso2, "b_extenso2", "setenta e oito centavos", 20, 100},
        {&b_nominal, "b_nominal", "No&me da Empresa", 100, 135},
        {&b_cidade, "b_cidade", "C&idade, Dia de Mês ", 300, 175},
        {&b_ano, "b_ano", "&Ano", 500, 175},
        {&btVencimento, "btVencimento", "&Vencimento", 20, 20},
    };
    // Each button is created with width 0 and then sized at 7 per byte of caption, with 90 as the
    // minimum. The 39 bytes of b_extenso1 give 273; the 12 bytes of b_valor would give 84, so it
    // gets 90. The & mark counts as a byte, and an accented letter as two.
    for (const BotaoCheque &b : botoes) {
        *b.botao = Controle<TSpeedButton>(this, GB_Cheque, b.nome, b.left, b.top, 0, 25);
        (*b.botao)->SetCaption(QString::fromUtf8(b.texto));
        (*b.botao)->SetWidth(qMax(90, 7 * int(qstrlen(b.texto))));
    }
    // These assignments must follow the loop, which is what fills the button pointers.
    b_valor->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Valores>(); };
    b_extenso1->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Extenso>(); };
    b_extenso2->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Extenso2>(); };
    b_nominal->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Nominal>(); };
    b_cidade->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Data>(); };
    b_ano->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Ano>(); };
    btVencimento->OnClick = [this](TObject *) { AbreFormCheque<TF_Detalhe_Banco_Cheque_Vencimento>(); };

    // Bar-code types.
    Q_TipoCodBar = new TQuery(QStringLiteral("Q_TipoCodBar"), QStringLiteral("Data_Base"));
    Q_TipoCodBar->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ t.* FROM KORVA_FIN.TIPO_CODBAR t WHERE t.CODIGO_BANCO = :codigo_banco "
        "ORDER BY t.ID_TIPO_CODBAR"));
    Upd_TipoCodBar = new TUpdateSQL();
    Upd_TipoCodBar->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
        "VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)"));
    // The id is among the written columns, so the row is found by OLD_ID_TIPO_CODBAR, the value it
    // had before the edit.
    Upd_TipoCodBar->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG# 3467*/ KORVA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO,\n"
        "DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
    Upd_TipoCodBar->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG# 3467*/ FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"));
    // Posting changes the cached rows; the table changes when the updates are applied through the
    // statements above.
    Q_TipoCodBar->SetCachedUpdates(true);
    Q_TipoCodBar->SetUpdateObject(Upd_TipoCodBar);
    Q_TipoCodBar->AfterInsert = [this](TDataSet *d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar->BeforePost = [this](TDataSet *d) { Q_TipoCodBarBeforePost(d); };
    DS_TipoCodBar = new TDataSource(QStringLiteral("DS_TipoCodBar"));
    DS_TipoCodBar->SetDataSet(Q_TipoCodBar);

    TWinControl *tp = TS_TipoCodBar;
    b_adicionaTpCodBar = Botao(this, tp, "b_adicionaTpCodBar", "Adiciona", 10, 5);
    b_modificaTpCodBar = Botao(this, tp, "b_modificaTpCodBar", "Modifica", 105, 5);
    b_excluiTpCodBar = Botao(this, tp, "b_excluiTpCodBar", "Exclui", 200, 5);
    b_copiaTpCodBar = Botao(this, tp, "b_copiaTpCodBar", "&Copia", 295, 5);
    // The square and its label are the legend for the default type, whose row
    // DBGrid1DrawColumnCell sets apart by font colour.
    auto *quadrado = Controle<TPanel>(this, tp, "Shape1", 420, 12, 12, 12);
    quadrado->SetColor(clNavy);
    Rotulo(this, tp, "Código de Barra Padrão", 438, 10);
    DBGrid1 = Controle<TDBGrid>(this, tp, "DBGrid1", 10, 35, 690, 340);
    DBGrid1->SetDataSource(DS_TipoCodBar);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetOptions(DBGrid1->Options() & ~unsigned(dgEditing));
    DBGrid1->AddColumn(QStringLiteral("ID_TIPO_CODBAR"), QStringLiteral("Código"), 70);
    DBGrid1->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 400);
    DBGrid1->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { DBGrid1DrawColumnCell(s, c); };
    // The double click presses the button, so it goes through the same checks.
    DBGrid1->OnDblClick = [this](TObject *) { b_modificaTpCodBar->Click(); };
    PM_TipoCodBar = MenuDosBotoes(this, "PM_TipoCodBar",
                                  {{b_adicionaTpCodBar, "Adiciona"}, {b_modificaTpCodBar, "Modifica"},
                                   {b_excluiTpCodBar, "Exclui"}, {b_copiaTpCodBar, "Cópia"}});
    DBGrid1->SetPopupMenu(PM_TipoCodBar);
    b_adicionaTpCodBar->OnClick = [this](TObject *s) { b_adicionaTpCodBarClick(s); };
    b_modificaTpCodBar->OnClick = [this](TObject *s) { b_modificaTpCodBarClick(s); };
    b_excluiTpCodBar->OnClick = [this](TObject *s) { b_excluiTpCodBarClick(s); };
    b_copiaTpCodBar->OnClick = [this](TObject *s) { b_copiaTpCodBarClick(s); };

    // Statement histories.
    Q_HistConcBanco = new TQuery(QStringLiteral("Q_HistConcBanco"), QStringLiteral("Data_Base"));
    // HISTORICO_BANCARIO is joined twice, for the credit code and for the debit code. The outer
    // joins keep a history whose code is empty or has no match, with a null description.
    Q_HistConcBanco->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ h.ID_HISTOR_CONCILIACAO_EXTRATO, h.CODIGO_BANCO, h.HISTORICO_CORRESPONDENTE,\n"
        "       h.CODIGO_HISTORICO_BANCARIO, hc.DESCRICAO DESC_HIST_CRE, h.CODIGO_HISTORICO_BANCARIO_DEB,\n"
        "       hd.DESCRICAO DESC_HIST_DEB, h.FORMA_BUSCA_HIST_BANCARIO, h.ATUALIZA_EXTRATO\n"
        "  FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO h\n"
        "  LEFT OUTER JOIN KORVA_FIN.HISTORICO_BANCARIO hc ON hc.CODIGO_HISTORICO_BANCARIO = h.CODIGO_HISTORICO_BANCARIO\n"
        "  LEFT OUTER JOIN KORVA_FIN.HISTORICO_BANCARIO hd ON hd.CODIGO_HISTORICO_BANCARIO = h.CODIGO_HISTORICO_BANCARIO_DEB\n"
        " WHERE h.CODIGO_BANCO = :codigo_banco\n"
        " ORDER BY h.ID_HISTOR_CONCILIACAO_EXTRATO"));
    Upd_HistConcBanco = new TUpdateSQL();
    // The two joined descriptions are for display and belong to another table, so neither the
    // insert nor the update mentions them.
    Upd_HistConcBanco->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,\n"
        "  HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO,\n"
        "  FORMA_BUSCA_HIST_BANCARIO)\n"
        "VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE, :CODIGO_HISTORICO_BANCARIO,\n"
        "  :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO, :FORMA_BUSCA_HIST_BANCARIO)"));
    Upd_HistConcBanco->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG# 3467*/ KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET CODIGO_BANCO = :CODIGO_BANCO,\n"
        "  HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,\n"
        "  CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO,\n"
        "  FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO\n"
        "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"));
    Upd_HistConcBanco->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG# 3467*/ FROM KORVA_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
        "WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"));
    Q_HistConcBanco->SetCachedUpdates(true);
    Q_HistConcBanco->SetUpdateObject(Upd_HistConcBanco);
    Q_HistConcBanco->AfterInsert = [this](TDataSet *d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco->BeforePost = [this](TDataSet *d) { Q_HistConcBancoBeforePost(d); };
    DS_HistConcBanco = new TDataSource(QStringLiteral("DS_HistConcBanco"));
    DS_HistConcBanco->SetDataSet(Q_HistConcBanco);
    TWinControl *ex = TS_Extrato;
    b_adicionaExtrato = Botao(this, ex, "b_adicionaExtrato", "&Adiciona", 10, 5);
    b_modificaExtrato = Botao(this, ex, "b_modificaExtrato", "&Modifica", 105, 5);
    b_excluiExtrato = Botao(this, ex, "b_excluiExtrato", "&Exclui", 200, 5);
    // The three buttons share one handler, which tells them apart by Sender.
    for (TSpeedButton *b : {b_adicionaExtrato, b_modificaExtrato, b_excluiExtrato})
        b->OnClick = [this](TObject *s) { ChamaCadastroExtrato(s); };
    DBGrid3 = Controle<TDBGrid>(this, ex, "DBGrid3", 10, 35, 690, 340);
    DBGrid3->SetDataSource(DS_HistConcBanco);
    DBGrid3->SetReadOnly(true);
    DBGrid3->SetOptions(DBGrid3->Options() & ~unsigned(dgEditing));
    DBGrid3->AddColumn(QStringLiteral("HISTORICO_CORRESPONDENTE"), QStringLiteral("Descrição Extrato"), 170);
    DBGrid3->AddColumn(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), QStringLiteral("Histórico Crédito"), 70);
    DBGrid3->AddColumn(QStringLiteral("DESC_HIST_CRE"), QStringLiteral("Descrição"), 130);
    DBGrid3->AddColumn(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB"), QStringLiteral("Histórico Débito"), 70);
    DBGrid3->AddColumn(QStringLiteral("DESC_HIST_DEB"), QStringLiteral("Descrição"), 130);
    DBGrid3->AddColumn(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"), QStringLiteral("Forma Busca"), 50);
    DBGrid3->AddColumn(QStringLiteral("ATUALIZA_EXTRATO"), QStringLiteral("Atualiza Extrato"), 50);
    // Presses the button instead of calling ChamaCadastroExtrato with the grid; that method would
    // take an unknown Sender for a delete.
    DBGrid3->OnDblClick = [this](TObject *) { b_modificaExtrato->Click(); };
    PM_Extrato = MenuDosBotoes(this, "PM_Extrato",
                               {{b_adicionaExtrato, "Adiciona"}, {b_modificaExtrato, "Modifica"},
                                {b_excluiExtrato, "Exclui"}});
    DBGrid3->SetPopupMenu(PM_Extrato);

    // Financial products.
    Q_BancoProduto = new TQuery(QStringLiteral("Q_BancoProduto"), QStringLiteral("Data_Base"));
    // DESCRICAO comes from the product table and is not written back. For a newly added row
    // SpeedButton2Click fills it in, so the grid can show it without a reload.
    Q_BancoProduto->SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ bp.ID_BANCO_PRODUTO_FINANCEIRO, bp.ID_PRODUTO_FINANCEIRO, bp.CODIGO_BANCO, p.DESCRICAO\n"
        "  FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO bp\n"
        "  JOIN KORVA_FIN.PRODUTO_FINANCEIRO p ON p.ID_PRODUTO_FINANCEIRO = bp.ID_PRODUTO_FINANCEIRO\n"
        " WHERE bp.CODIGO_BANCO = :codigo_banco\n"
        " ORDER BY bp.ID_PRODUTO_FINANCEIRO"));
    Upd_BancoProduto = new TUpdateSQL();
    Upd_BancoProduto->InsertSQL().SetText(QStringLiteral(
        "INSERT /*PRG# 3467*/ INTO KORVA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO,\n"
        "  CODIGO_BANCO) VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)"));
    Upd_BancoProduto->ModifySQL().SetText(QStringLiteral(
        "UPDATE /*PRG# 3467*/ KORVA_FIN.BANCO_PRODUTO_FINANCEIRO SET ID_PRODUTO_FINANCEIRO = :ID_PRODUTO_FINANCEIRO,\n"
        "  CODIGO_BANCO = :CODIGO_BANCO WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO"));
    Upd_BancoProduto->DeleteSQL().SetText(QStringLiteral(
        "DELETE /*PRG# 3467*/ FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO\n"
        "WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO"));
    Q_BancoProduto->SetCachedUpdates(true);
    Q_BancoProduto->SetUpdateObject(Upd_BancoProduto);
    Q_BancoProduto->AfterInsert = [this](TDataSet *d) { Q_BancoProdutoAfterInsert(d); };
    DS_BancoProduto = new TDataSource(QStringLiteral("DS_BancoProduto"));
    DS_BancoProduto->SetDataSet(Q_BancoProduto);
    TWinControl *pr = TS_Produtos;
    SpeedButton2 = Botao(this, pr, "SpeedButton2", "Adiciona", 10, 5);
    SpeedButton4 = Botao(this, pr, "SpeedButton4", "Exclui", 105, 5);
    SpeedButton2->OnClick = [this](TObject *s) { SpeedButton2Click(s); };
    SpeedButton4->OnClick = [this](TObject *s) { SpeedButton4Click(s); };
    DBGrid4 = Controle<TDBGrid>(this, pr, "DBGrid4", 10, 35, 690, 340);
    DBGrid4->SetDataSource(DS_BancoProduto);
    DBGrid4->SetReadOnly(true);
    DBGrid4->SetOptions(DBGrid4->Options() & ~unsigned(dgEditing));
    DBGrid4->AddColumn(QStringLiteral("ID_PRODUTO_FINANCEIRO"), QStringLiteral("Código"), 70);
    DBGrid4->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 400);

    // Keeps the handler that was set before, so it still runs ahead of what is added here. The two
    // edit forms are created at this point because they need the queries and data sources built
    // above.
    auto criacao = OnCreate;
    OnCreate = [this, criacao](TObject *s) {
        if (criacao)
            criacao(s);
        CreateForm<TF_Banco_Detalhe_Extrato_Bancario>(this, F_Banco_Detalhe_Extrato_Bancario, DS_HistConcBanco);
        CreateForm<TF_TipoCodBar>(this, F_TipoCodBar);
        // The type form gets its query through this call, whereas the statement form was handed
        // its data source on creation.
        F_TipoCodBar->LigaTipo(Q_TipoCodBar);
    };
    auto exibicao = OnShow;
    OnShow = [this, exibicao](TObject *s) {
        // Each showing starts on the statement tab, whichever one was active before, and the lists
        // are loaded last, by FormShow.
        PageControl1->SetActivePage(TS_Extrato);
        if (exibicao)
            exibicao(s);
        FormShow(s);
    };
}

TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    // Cleared only when it points at this instance, so destroying one form does not drop the
    // pointer to another.
    if (F_Banco_Detalhe == this)
        F_Banco_Detalhe = nullptr;
    // The edit forms go first, while the queries they work on still exist.
    if (F_TipoCodBar)
        TComponent::Free(F_TipoCodBar);
    if (F_Banco_Detalhe_Extrato_Bancario)
        TComponent::Free(F_Banco_Detalhe_Extrato_Bancario);
    // Sources are unlinked before their queries are deleted, and each query is deleted before its
    // update object, so that neither is left pointing at something already gone. The bar-code trio
    // below follows the same order.
    for (TDataSource *d : {DS_HistConcBanco, DS_BancoProduto})
        d->SetDataSet(nullptr);
    delete DS_HistConcBanco;
    delete Q_HistConcBanco;
    delete Upd_HistConcBanco;
    delete DS_BancoProduto;
    delete Q_BancoProduto;
    delete Upd_BancoProduto;
    DS_TipoCodBar->SetDataSet(nullptr);
    delete DS_TipoCodBar;
    delete Q_TipoCodBar;
    delete Upd_TipoCodBar;
}

// Creates one cheque form, shows it modally and frees it, also when ShowModal throws. The form is
// held in a local pointer, so nothing remains between two openings. The constructor instantiates
// this template for seven form types, so its definition has to stay visible in this file.
template <class TFormCheque> void TF_Banco_Detalhe::AbreFormCheque()
{
    TFormCheque *form = nullptr;
    CreateForm<TFormCheque>(this, form);
    struct Libera {
        TFormCheque *f;
        ~Libera() { TComponent::Free(f); }
    } libera{form};
    form->ShowModal();
}

// Returns the list form's own query, not a copy: its current row, its edit state and its unsaved
// values are shared by both forms. F_Banco must be set, as there is no check here.
TQuery *TF_Banco_Detalhe::Banco() const
{
    return F_Banco->Q_Banco;
}

namespace {

// Reloads one satellite list for the given bank code. A new bank has no code yet, so the parameter
// is cleared; comparing with null matches no row, and the list opens empty but ready for inserts.
void AbrePorBanco(TQuery *Lista, TField *Codigo)
{
    // The query is closed first so that Open runs it again with the new parameter value.
    Lista->Close();
    if (Codigo->IsNull())
        Lista->ParamByName("codigo_banco").Clear();
    else
        Lista->ParamByName("codigo_banco").SetAsUntypedText(Codigo->AsString());
    Lista->Open();
}

} // namespace

// Reloads the bar-code types alone, for use after a copy, when the other two lists have not
// changed.
void TF_Banco_Detalhe::AbreTiposCodBar()
{
    AbrePorBanco(Q_TipoCodBar, Banco()->FieldByName(QStringLiteral("CODIGO_BANCO")));
}

// Loads the three lists for the bank row that is current now. They do not follow the bank query by
// themselves, so moving to another bank calls for this again.
void TF_Banco_Detalhe::AbreSatelites()
{
    TField *codigo = Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"));
    for (TQuery *lista : {Q_TipoCodBar, Q_BancoProduto, Q_HistConcBanco})
        AbrePorBanco(lista, codigo);
}

// Loads the lists and then decides whether the bank's identification may be edited. A row being
// inserted is left open without asking the database; an existing bank is locked once it has an
// approved boleto.
void TF_Banco_Detalhe::FormShow(TObject *)
{
    AbreSatelites();
    if (Banco()->State() == dsInsert)
        HabilitaIdentificacaoBanco(true);
    else
        HabilitaIdentificacaoBanco(!BancoComBoletoHomologado(Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value()));
}

// Tells whether a homologation record exists for an account of this bank, directly or through
// another account. The first half of the union finds accounts with a record of their own. The
// second finds accounts that another account names in SEQ_CONTA_CORRESPONDENTE, when that other
// account has the record. If account 20 names account 10 of this bank and 20 has a record, the
// answer is yes, whatever bank 20 belongs to.
bool TF_Banco_Detalhe::BancoComBoletoHomologado(const QVariant &Codigo)
{
    TQuery q(QStringLiteral("Q_Homologado"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ C.SEQUENCIAL_CONTA_CORRENTE\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE C\n"
        "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        " WHERE A.CODIGO_BANCO = :CODIGO_BANCO\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.HOMOLOGACAO_BOLETO H\n"
        "                WHERE H.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE)\n"
        "UNION\n"
        "SELECT C.SEQUENCIAL_CONTA_CORRENTE\n"
        "  FROM KORVA_FIN.CONTA_CORRENTE C\n"
        "  JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        "  JOIN KORVA_FIN.CONTA_CORRENTE P ON P.SEQ_CONTA_CORRESPONDENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE A.CODIGO_BANCO = :CODIGO_BANCO\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_FIN.HOMOLOGACAO_BOLETO H\n"
        "                WHERE H.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE)"));
    // Without a code there is nothing to look up, so the answer is no and the query is not opened.
    if (Codigo.isNull() || Codigo.toString().trimmed().isEmpty())
        return false;
    q.ParamByName("CODIGO_BANCO").SetAsUntypedText(Codigo.toString());
    q.Open();
    // One row is enough for a yes; the account number it returns is not used.
    return !q.Eof();
}

// Covers the code, the name and the correspondent flag together. The web page in DBEdit3 is left
// alone, so it stays as it was on a locked bank.
void TF_Banco_Detalhe::HabilitaIdentificacaoBanco(bool Habilita)
{
    ModoEdicao(DBEdit1, Habilita);
    ModoEdicao(DBEdit2, Habilita);
    DBCheckBox1->SetEnabled(Habilita);
}

// Looks for a default type of the bank other than the given one. Leaving out the row's own id
// matters when the current default is edited again: with type 5 as the default, saving type 5
// finds nothing, while making type 6 the default finds 5.
bool TF_Banco_Detalhe::ExisteOutroTipoCodBarPadrao(const QVariant &CodigoBanco, const QVariant &IdTipoCodBar)
{
    TQuery q(QStringLiteral("Q_OutroPadrao"), QStringLiteral("Data_Base"));
    q.SQL().SetText(QStringLiteral(
        "SELECT /*PRG# 3467*/ CODIGO_BARRA_PADRAO FROM KORVA_FIN.TIPO_CODBAR\n"
        " WHERE CODIGO_BARRA_PADRAO = 1 AND CODIGO_BANCO = :bank AND ID_TIPO_CODBAR <> :id"));
    q.ParamByName("bank").SetAsUntypedText(CodigoBanco.toString());
    q.ParamByName("id").SetAsUntypedText(IdTipoCodBar.toString());
    q.Open();
    return !q.Eof();
}

// Fills the name and web page from the bank table by the code just typed. Outside edit or insert
// it does nothing, since the fields could not be assigned.
void TF_Banco_Detalhe::DBEdit1Exit(TObject *)
{
    TQuery *b = Banco();
    if (!EmEdicao(b))
        return;
    const QString codigo = b->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString().trimmed();
    // Both stay null when the code is blank, so clearing the code clears the name and the page as
    // well.
    QVariant nome, pagina;
    if (!codigo.isEmpty()) {
        // The lookup reads the table and not the row on screen, so it finds what is stored under
        // that code.
        nome = BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                          QString(), codigo);
        pagina = BuscaValor(QStringLiteral("KORVA_FIN.BANCO"), QStringLiteral("HOME_PAGE"),
                            QStringLiteral("CODIGO_BANCO"), QString(), codigo);
    }
    // The values are replaced whatever they held before, in an edit as well as in an insert.
    b->FieldByName(QStringLiteral("NOME"))->SetValue(nome);
    b->FieldByName(QStringLiteral("HOME_PAGE"))->SetValue(pagina);
}

// Swallows a typed key by setting it to zero, unless it is a digit or character 8, the backspace,
// which must pass for corrections to work.
void TF_Banco_Detalhe::DBEdit_ISPBKeyPress(TObject *, QChar &Key)
{
    if (!(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) && Key != QChar(8))
        Key = QChar(0);
}

// The selected cell is tested first, so it stays white even on the default type. The flag is read
// from the query's current row, so the colour is right while the query stands on the row being
// drawn.
void TF_Banco_Detalhe::DBGrid1DrawColumnCell(TObject *, TCellDrawInfo &Cell)
{
    if (Cell.Selected)
        Cell.FontColor = clWhite;
    else if (Q_TipoCodBar->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->AsString() == QLatin1String("1"))
        Cell.FontColor = clBlue;
    else
        Cell.FontColor = clBlack;
}

// Saves a bank row that is being edited, then puts it back into edit so the user can carry on. For
// a row that was only being browsed the argument decides: true opens it for editing, false leaves
// it as it is.
void TF_Banco_Detalhe::GravaBancoEmEdicao(bool SempreEmEdicao)
{
    // The state is noted before Grava, because saving may end the edit and the test below needs to
    // know what it was.
    const bool editando = EmEdicao(Banco());
    if (editando)
        Grava();
    // The state is checked again so that Edit is not called on a row that Grava left in edit.
    if ((editando || SempreEmEdicao) && !EmEdicao(Banco()))
        Banco()->Edit();
}

// The bank is saved first, so that the new type, which takes its bank code, does not hang on an
// unsaved row. If the save throws, the type form is not opened.
void TF_Banco_Detalhe::b_adicionaTpCodBarClick(TObject *)
{
    GravaBancoEmEdicao();
    // Checked after the save, so the button's state at that moment is what counts.
    if (b_adicionaTpCodBar->Enabled() && b_adicionaTpCodBar->Visible())
        F_TipoCodBar->NovoRegistro(Q_TipoCodBar);
}

void TF_Banco_Detalhe::b_modificaTpCodBarClick(TObject *)
{
    GravaBancoEmEdicao();
    // An empty list has no row to change, so the click then ends without a message.
    if (b_modificaTpCodBar->Enabled() && b_modificaTpCodBar->Visible() && !Q_TipoCodBar->IsEmpty())
        F_TipoCodBar->AlteraRegistro(Q_TipoCodBar);
}

// Deletes the current type in one of two ways. A type without field rows in CONFIG_BOLETO goes
// through the type form's usual deletion; one with field rows needs a confirmation and is then
// removed here together with them.
void TF_Banco_Detalhe::b_excluiTpCodBarClick(TObject *)
{
    // Checked here as well, ahead of the message and the lookup, so that a disabled or hidden
    // button has no effect.
    if (!b_excluiTpCodBar->Enabled() || !b_excluiTpCodBar->Visible())
        return;
    if (Q_TipoCodBar->IsEmpty()) {
        Application->MessageBox(
            QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"), Advertencia,
            MB_ICONWARNING);
        Abort();
    }
    // Kept as text because it is used again after the question, to delete the field rows.
    const QString id = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsString();
    const QVariant contagem = BuscaValor(QStringLiteral("KORVA_FIN.CONFIG_BOLETO"), QStringLiteral("COUNT(1)"),
                                         QStringLiteral("ID_TIPO_CODBAR"), QString(), id);
    // A missing count is treated like zero.
    if (contagem.isNull() || contagem.toLongLong() <= 0) {
        F_TipoCodBar->ExcluiRegistro(Q_TipoCodBar);
    } else {
        // The type goes with its field map after this one question, both in
        // one unit of work: answering No, or a failure, keeps both.
        if (Application->MessageBox(QStringLiteral("Existem registros de campos para esse tipo de CodBar.\r"
                                                   "Deseja excluir eles para poder continuar?"),
                                    QStringLiteral(".:: Confirmação ::."), MB_YESNO | MB_ICONQUESTION) != IDYES)
            Abort();
        // This branch does not go through ExcluiRegistro, so the user's right to delete is checked
        // here, before anything is touched.
        const TProibicoes proibicoes = LeProibicoes();
        if (proibicoes.NO_Delete)
            throw Exception(MsgExclusaoProibida);
        TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
        TQuery campos(QStringLiteral("Q_ExcluiCampos"), QStringLiteral("Data_Base"));
        campos.SQL().SetText(QStringLiteral(
            "DELETE /*PRG# 3467*/ FROM KORVA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"));
        // The field rows go before the type, since they refer to it by its id.
        campos.ParamByName("ID_TIPO_CODBAR").SetAsUntypedText(id);
        campos.ExecSQL();
        detalhe::ExcluiEmTransacao(Q_TipoCodBar, nullptr);
        // Reached when both deletions have succeeded; an exception in either one skips it.
        unidade.Commit();
    }
    // The bank ends up in edit after either way of deleting.
    if (!EmEdicao(Banco()))
        Banco()->Edit();
}

// Opens the copy form for the current type, then reloads the list and returns to the type it
// started from. With no type to copy it shows a message and leaves by a plain return, without an
// exception.
void TF_Banco_Detalhe::b_copiaTpCodBarClick(TObject *)
{
    if (Q_TipoCodBar->IsEmpty()) {
        Application->MessageBox(
            QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"), Advertencia,
            MB_ICONWARNING);
        return;
    }
    // Taken as a value before the reload, because closing the query loses the current row.
    const QVariant atual = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value();
    {
        TF_Copia_Config_Boleto *copia = nullptr;
        CreateForm<TF_Copia_Config_Boleto>(this, copia);
        // Frees the copy form at the end of this block, so it is gone before the list is reloaded.
        struct Libera {
            TF_Copia_Config_Boleto *f;
            ~Libera() { TComponent::Free(f); }
        } libera{copia};
        TQuery *b = Banco();
        // The source bank and type are handed over before ShowModal; the two captions show the
        // same pair as code and name.
        copia->codigoBancoOrigem = b->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsFloat();
        copia->idTipoCodBarOrigem = Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsFloat();
        copia->L_BancoOrigem->SetCaption(b->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString() +
                                         QStringLiteral(" - ") + b->FieldByName(QStringLiteral("NOME"))->AsString());
        copia->L_TipoCodBarOrigem->SetCaption(Q_TipoCodBar->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->AsString() +
                                              QStringLiteral(" - ") +
                                              Q_TipoCodBar->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
        copia->ShowModal();
    }
    // Reopened so that types added by the copy show up when they belong to this bank.
    AbreTiposCodBar();
    Q_TipoCodBar->Locate(QStringLiteral("ID_TIPO_CODBAR"), atual);
}

// Gives a new type its id from the sequence and the code of the bank on screen, so neither has to
// be typed. It starts as not the default; the BeforePost hook sets the flag if the box is ticked.
void TF_Banco_Detalhe::Q_TipoCodBarAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))
        ->SetAsLargeInt(qint64(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TIPO_CODBAR"))));
    DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))
        ->SetValue(Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    DataSet->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->SetAsInteger(0);
}

// Allows one default type per bank. The answer comes from the check box on the type form, not from
// the field, and the field is set to 1 once no other default has been found. Without the type form
// the row is taken as not the default.
void TF_Banco_Detalhe::Q_TipoCodBarBeforePost(TDataSet *DataSet)
{
    const bool padrao = F_TipoCodBar && F_TipoCodBar->Chk_Padrao->Checked();
    if (padrao && ExisteOutroTipoCodBarPadrao(DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value(),
                                              DataSet->FieldByName(QStringLiteral("ID_TIPO_CODBAR"))->Value())) {
        Application->MessageBox(
            QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."),
            QStringLiteral(".:: Informação ::."), MB_ICONINFORMATION);
        // Leaves the row unposted, so the user can untick the box and try again.
        Abort();
    }
    if (padrao)
        DataSet->FieldByName(QStringLiteral("CODIGO_BARRA_PADRAO"))->SetAsInteger(1);
}

// Serves the add, change and delete buttons of the statement tab. Adding works on an empty list;
// the other two need a row and end quietly without one. A Sender other than the add and change
// buttons means delete, so a new button needs a branch of its own before the last one.
void TF_Banco_Detalhe::ChamaCadastroExtrato(TObject *Sender)
{
    // With false, a bank that was only being browsed stays in browse.
    GravaBancoEmEdicao(false);
    if (Sender == b_adicionaExtrato)
        F_Banco_Detalhe_Extrato_Bancario->NovoRegistro(Q_HistConcBanco);
    else if (Q_HistConcBanco->IsEmpty())
        return;
    else if (Sender == b_modificaExtrato)
        F_Banco_Detalhe_Extrato_Bancario->AlteraRegistro(Q_HistConcBanco);
    else
        F_Banco_Detalhe_Extrato_Bancario->ExcluiRegistro(Q_HistConcBanco);
}

// A new history starts with its id from the sequence, the bank's code, statement update switched
// on and search form 0. The description is left for the user, and Q_HistConcBancoBeforePost
// insists on it.
void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("ID_HISTOR_CONCILIACAO_EXTRATO"))
        ->SetAsLargeInt(qint64(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO"))));
    DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))
        ->SetValue(Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
    DataSet->FieldByName(QStringLiteral("ATUALIZA_EXTRATO"))->SetAsInteger(1);
    DataSet->FieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"))->SetAsInteger(0);
}

void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(TDataSet *DataSet)
{
    // A description made of spaces counts as empty.
    if (DataSet->FieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE"))->AsString().trimmed().isEmpty()) {
        MessageDlg(MsgDescricaoExtratoVazia, mtInformation, mbOK);
        Abort();
    }
}

// Runs inside the Insert of SpeedButton2Click, which then has just the product's id and
// description to add.
void TF_Banco_Detalhe::Q_BancoProdutoAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName(QStringLiteral("ID_BANCO_PRODUTO_FINANCEIRO"))
        ->SetAsLargeInt(qint64(ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"))));
    DataSet->FieldByName(QStringLiteral("CODIGO_BANCO"))
        ->SetValue(Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"))->Value());
}

// Writes the cached product changes in one unit of work and then clears the cache. If anything
// fails, the cached changes are dropped and the error goes on to the caller, so the list does not
// show a change the table refused.
void TF_Banco_Detalhe::GravaProdutos()
{
    try {
        // Declared inside the try, so on an error it is destroyed before the catch block runs and
        // the cache is cancelled after the unit of work has ended.
        TUnitOfWork unidade(TDatabase::FindDatabase(QStringLiteral("Data_Base")));
        Q_BancoProduto->ApplyUpdates();
        unidade.Commit();
    } catch (...) {
        // Nothing of a refused change stays in the list.
        Q_BancoProduto->CancelUpdates();
        throw;
    }
    // Comes after the commit: clearing the cache earlier would leave CancelUpdates nothing to undo
    // if the commit failed.
    Q_BancoProduto->CommitUpdates();
}

// Lets the user pick a product and links it to the bank at once, without an edit form. The search
// leaves out products the bank already has, so the same one is not offered twice.
void TF_Banco_Detalhe::SpeedButton2Click(TObject *)
{
    GravaBancoEmEdicao(false);
    // The search form is shared, so its statement, parameter and options are set again before each
    // use.
    F_PesquisaGlobal->Query->SQL().SetLines(
        {QStringLiteral("SELECT /*PRG# 3467*/ p.ID_PRODUTO_FINANCEIRO \"Código\", p.DESCRICAO \"Descrição\""),
         QStringLiteral("  FROM KORVA_FIN.PRODUTO_FINANCEIRO p"),
         QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM KORVA_FIN.BANCO_PRODUTO_FINANCEIRO bp"),
         QStringLiteral("                    WHERE bp.ID_PRODUTO_FINANCEIRO = p.ID_PRODUTO_FINANCEIRO"),
         QStringLiteral("                      AND bp.CODIGO_BANCO = :CODIGO_BANCO)"),
         QStringLiteral("   AND UPPER(p.DESCRICAO) LIKE :WordSearch"), QStringLiteral(" ORDER BY p.DESCRICAO")});
    F_PesquisaGlobal->Query->ParamByName("CODIGO_BANCO")
        .SetAsUntypedText(Banco()->FieldByName(QStringLiteral("CODIGO_BANCO"))->AsString());
    // Column 1, the product's id, is what Open returns; the description is fetched below as column
    // 2.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const QVariant escolha = F_PesquisaGlobal->Open();
    // Nothing has been inserted yet at this point, so giving up the search leaves the list as it
    // was.
    if (escolha.isNull())
        return;
    Q_BancoProduto->Insert();
    Q_BancoProduto->FieldByName(QStringLiteral("ID_PRODUTO_FINANCEIRO"))->SetAsString(escolha.toString());
    Q_BancoProduto->FieldByName(QStringLiteral("DESCRICAO"))->SetValue(F_PesquisaGlobal->GetResults(2));
    // Post puts the row into the cache; GravaProdutos is what sends it to the table.
    Q_BancoProduto->Post();
    GravaProdutos();
}

// Removes the link between bank and product, not the product itself, after a confirmation.
void TF_Banco_Detalhe::SpeedButton4Click(TObject *)
{
    if (!EmEdicao(Banco()))
        Banco()->Edit();
    if (Q_BancoProduto->IsEmpty())
        return;
    if (MessageDlg(QStringLiteral("Deseja excluir o registro ?"), mtConfirmation, mbYesNo) != mrYes)
        return;
    // The row leaves the cached list here and the table in GravaProdutos; if that fails, the
    // cancelled cache brings the row back.
    Q_BancoProduto->Delete();
    GravaProdutos();
}
