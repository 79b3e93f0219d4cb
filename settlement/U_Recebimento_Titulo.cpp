/*
 * Settles open receivable titles: the user searches titles, picks a settlement type, and b_baixar
 * turns the chosen titles into lines of the temporary table WORK_RECEBIMENTO. The type's letter
 * decides the rest: D, F and N edit one line and write one receipt here, while B, C and V gather
 * lines for the bank, cheque or conversion form. Q_Titulo_Aberto supplies the titles and
 * Q_Recebimento_Titulo holds the lines; both get new SQL at run time, built from the design texts
 * saved in the constructor. AbreRecebimentoDevolucao opens the same form with its filters locked
 * to one customer.
 */
#include "settlement/U_Recebimento_Titulo.h"

#include "forms-base/C_EntryGrid2.h"
#include "forms-base/C_PesquisaGlobal.h"
#include "forms-base/C_PesquisaGlobal2.h"
#include "forms-base/NumEdit.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Db.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "settlement/ControlesLiquidacao.h"
#include "settlement/U_Recebimento_Titulo_Banco.h"
#include "settlement/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "settlement/U_Recebimento_Titulo_Cheque.h"
#include "settlement/U_Recebimento_Titulo_Conversao.h"

#include <cmath>

QPointer<TF_Recebimento_Titulo> F_Recebimento_Titulo;

namespace {

const QString kBase = QStringLiteral("Data_Base");
const QString kValor = QStringLiteral("##,###,##0.00");
const QString kTipoInvalido = QStringLiteral("Tipo de baixa inválida !");

using liquidacao::Consulta;

// Serves the statements on the work table, which take no parameters and return no rows. It opens
// no unit of work of its own.
void Executa(const QString &Sql)
{
    TQuery q(QStringLiteral("Q_Executa"), kBase);
    q.SQL().SetText(Sql);
    q.ExecSQL();
}

// The open titles with their fine, interest and updated value at the base
// date, valued once per title by the routine behind the server functions
// VALOR_MULTA, VALOR_MORA and VALOR_ATUALIZADO (the updated value is their
// open value plus interest plus fine). The keys a criterion gathered are one
// bound text of digits and commas; the month is a bound number.
const char *kTitulosAbertos =
    "SELECT V.*, X.MULTA VALOR_MULTA, X.MORA VALOR_MORA,\n"
    "       X.ABERTO + X.MORA + X.MULTA VALOR_ATUALIZADO\n"
    "  FROM KORVA_FIN.V_TITULO_RECEBER_ABERTO V\n"
    "  CROSS JOIN LATERAL KORVA_FIN.TITULO_RECEBER_VALORES(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) X\n"
    " WHERE V.CODIGO_EMPRESA = oracle.decode(:EMPRESA, 0, V.CODIGO_EMPRESA, :EMPRESA)\n"
    "   AND V.CODIGO_EMPRESA_LOCAL = %1\n"
    "   AND KORVA.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1\n";

// This section and the next two are appended to a text that already has its WHERE, so each begins
// with AND. The cast lets one parameter carry a list of varying length: '12,45,45' becomes three
// numbers, and the repeated 45 still selects its title once.
const QString kSecaoChaves = QStringLiteral(
    "AND SEQUENCIAL_TITULO_RECEBER = ANY (CAST(string_to_array(:CHAVES, ',') AS NUMERIC[]))\n");
const QString kSecaoPeriodo = QStringLiteral(" AND (DATA_VENCIMENTO BETWEEN :INICIAL AND :FINAL) \n");
// With MES 0 the first half is true and no month is filtered. With 3, titles due in March of
// whatever year pass, because only the month is compared.
const QString kSecaoMes = QStringLiteral("AND (:MES = 0 OR EXTRACT(MONTH FROM DATA_VENCIMENTO) = :MES) \n");

// Here LOCAL must equal the title's local company, so 0 does not mean all companies. EMPRESA does
// accept 0, because the decode then compares the column with itself.
QString SqlTitulosAbertos()
{
    return QString::fromLatin1(kTitulosAbertos).arg(QStringLiteral(":LOCAL"));
}

// Return mode: a local company of 0 stands for any.
QString SqlTitulosDevolucao()
{
    return QString::fromLatin1(kTitulosAbertos)
        .arg(QStringLiteral("oracle.decode(:LOCAL, 0, V.CODIGO_EMPRESA_LOCAL, :LOCAL)"));
}

// Values are matched to columns by position, in the INSERT and in the UPDATE, so a column added
// here needs its value at the same place in kValoresTrabalho. CONTA_ACRESCIMO1, for example, is
// fourth here, and its CASE is fourth there.
const char *kColunasTrabalho =
    "SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1,\n"
    "   CODIGO_TIPO_BAIXA, VALOR_BRUTO, VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA,\n"
    "   CONTA_ACRESCIMO2, CONTA_DESCONTO1, CONTA_DESCONTO2, OBSERVACAO";

// An account is kept only beside an amount that is not 0.
const char *kValoresTrabalho =
    ":SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_CHEQUE_PRE, :SEQUENCIAL_TITULO_RECEBER,\n"
    "   CASE WHEN :ACRESCIMO1 = 0 THEN NULL ELSE :CONTA_ACRESCIMO1 END, :CODIGO_TIPO_BAIXA, :VALOR_BRUTO,\n"
    "   :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2, CAST(:DATA AS DATE),\n"
    "   CASE WHEN :ACRESCIMO2 = 0 THEN NULL ELSE :CONTA_ACRESCIMO2 END,\n"
    "   CASE WHEN :DESCONTO1 = 0 THEN NULL ELSE :CONTA_DESCONTO1 END,\n"
    "   CASE WHEN :DESCONTO2 = 0 THEN NULL ELSE :CONTA_DESCONTO2 END, :OBSERVACAO";

// By the convention of TUpdateSQL, an OLD_ parameter carries the field's value from before the
// edit. A line is therefore still found when the edit itself changes one of these three keys.
const char *kChavesTrabalho =
    " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO\n"
    "   AND SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE\n"
    "   AND SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER";

// Paired by position with kValoresCheque. The company, the local company and the current account
// are not listed because the INSERT alone adds them; an update of a cheque leaves those three as
// first stored.
const char *kColunasCheque =
    "SEQUENCIAL_CHEQUE_PRE, SEQUENCIAL_COBRANCA, CODIGO_CLIENTE, CODIGO_EMPENHO, CODIGO_TIPO_BAIXA, CODIGO_BANCO,\n"
    "   CODIGO_AGENCIA, NUMERO_CONTA, NUMERO_CHEQUE, TIPO_PESSOA, CPF, VALOR, DATA, VENCIMENTO_ORIGINAL, VENCIMENTO,\n"
    "   DATA_DEVOLUCAO, NUMERO_COBRANCA, ACRESCIMO, DESCONTO, SEQUENCIAL_AGENCIA, PORTADOR, CODIGO_REPRESENTANTE,\n"
    "   SEQUENCIAL_ESPECIE_TITULO, CODIGO_BARRA";

// A null NUMERO_COBRANCA is stored as 0, the same value Q_Cheque_PreAfterInsert gives a new
// cheque.
const char *kValoresCheque =
    ":SEQUENCIAL_CHEQUE_PRE, :SEQUENCIAL_COBRANCA, :CODIGO_CLIENTE, :CODIGO_EMPENHO, :CODIGO_TIPO_BAIXA,\n"
    "   :CODIGO_BANCO, :CODIGO_AGENCIA, :NUMERO_CONTA, :NUMERO_CHEQUE, :TIPO_PESSOA, :CPF, :VALOR, CAST(:DATA AS DATE),\n"
    "   CAST(:VENCIMENTO_ORIGINAL AS DATE), CAST(:VENCIMENTO AS DATE), CAST(:DATA_DEVOLUCAO AS DATE),\n"
    "   NVL(:NUMERO_COBRANCA, 0), :ACRESCIMO, :DESCONTO, :SEQUENCIAL_AGENCIA, :PORTADOR, :CODIGO_REPRESENTANTE,\n"
    "   :SEQUENCIAL_ESPECIE_TITULO, :CODIGO_BARRA";

// Paired by position with kValoresMovimento. CODIGO_EMPRESA is absent because only the INSERT
// writes it, so an update cannot move a movement to another company.
const char *kColunasMovimento =
    "SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_COBRANCA, CODIGO_OBJETO_CUSTO, SEQUENCIAL_CONTA_CORRENTE, DATA,\n"
    "   CODIGO_EMPENHO, CODIGO_HISTORICO_BANCARIO, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, COMPLEMENTO, NOMINAL, VALOR,\n"
    "   DATA_CONCILIACAO, ORIGEM, USUARIO_ESTORNO, JUSTIFICATIVA_ESTORNO, DATA_ESTORNO";

const char *kValoresMovimento =
    ":SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_COBRANCA, :CODIGO_OBJETO_CUSTO, :SEQUENCIAL_CONTA_CORRENTE,\n"
    "   CAST(:DATA AS DATE), :CODIGO_EMPENHO, :CODIGO_HISTORICO_BANCARIO, :CODIGO_ESPECIE_MOVIMENTO, :DOCUMENTO,\n"
    "   :COMPLEMENTO, :NOMINAL, :VALOR, CAST(:DATA_CONCILIACAO AS DATE), :ORIGEM, :USUARIO_ESTORNO,\n"
    "   :JUSTIFICATIVA_ESTORNO, CAST(:DATA_ESTORNO AS DATE)";

TLabel *Rotulo(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
               int Width = 120)
{
    return liquidacao::Rotulo(Form, Pai, Nome, Caption, Left, Top, Width);
}

TButton *Botao(TForm *Form, TWinControl *Pai, const char *Nome, const QString &Caption, int Left, int Top,
               int Width)
{
    return liquidacao::Botao(Form, Pai, Nome, Caption, Left, Top, Width, 23);
}

// An edit for keys and codes: no decimals and no thousands mark, so that key 12345 reads as 12345.
// Callers take the number through Value, where 0 stands for an empty edit.
TNumEdit *Numero(TForm *Form, TWinControl *Pai, const char *Nome, int Left, int Top, int Width)
{
    auto *e = new TNumEdit(Form, Pai);
    e->SetName(QString::fromLatin1(Nome));
    e->SetDecimals(0);
    e->SetShowSeparator(false);
    e->SetBounds(Left, Top, Width, 21);
    return e;
}

TDateEdit *Data(TForm *Form, TWinControl *Pai, const char *Nome, int Left, int Top)
{
    auto *d = new TDateEdit(Form, Pai);
    d->SetName(QString::fromLatin1(Nome));
    d->SetBounds(Left, Top, 100, 21);
    return d;
}

using liquidacao::Lista;

// Fields are looked up with FindField and skipped when absent, so a caller may name a column that
// its query does not return. It runs from the AfterOpen handlers, when the fields of the opened
// query exist.
void FormataValores(TDataSet *DataSet, std::initializer_list<const char *> Campos)
{
    for (const char *campo : Campos)
        if (TField *f = DataSet->FindField(QString::fromLatin1(campo)))
            f->DisplayFormat = kValor;
}

// The kinds settled one title at a time: cash (D), payroll discount (F) and cancellation (N), as
// the query in b_tipobaixaClick names them. A letter in neither this test nor the next is refused
// by VerificaTipoBaixa.
bool EmUmTitulo(const QString &Tipo)
{
    return Tipo == QLatin1String("D") || Tipo == QLatin1String("F") || Tipo == QLatin1String("N");
}

// The kinds that take several titles: bank (B), cheque (C) and conversion (V). The two sets must
// not overlap, because b_baixarClick asks only EmUmTitulo and treats the rest as several. A new
// letter here also needs its branch in RecebeVarios, which sends whatever is not B or C to the
// conversion.
bool EmVariosTitulos(const QString &Tipo)
{
    return Tipo == QLatin1String("B") || Tipo == QLatin1String("C") || Tipo == QLatin1String("V");
}

// Frees a sub-form when the settlement is done with it, whatever happens.
template <class T> struct Libera {
    // A reference to the global pointer, not a copy, so the destructor resets the global itself.
    // Code that tests the global later, as Q_Cheque_PreAfterInsert does with the cheque form, then
    // sees null and not a freed form.
    QPointer<T> &f;
    ~Libera() { TComponent::Free(f.data()); f = nullptr; }
};

} // namespace

// Queries come first, then their saved texts, the data sources, the controls and the event
// handlers. Q_Recebimento_Titulo reads WORK_RECEBIMENTO, so it can be opened only after the call
// to CriaTabelaTrabalho at the end.
TF_Recebimento_Titulo::TF_Recebimento_Titulo(TComponent *AOwner) : TF_Single_Form(AOwner)
{
    SetName(QStringLiteral("F_Recebimento_Titulo"));
    SetCaption(QStringLiteral("Liquidação de Títulos"));
    SetBounds(0, 0, 800, 560);
    SetKeyPreview(true);

    // The common start of both company lists, cut before the ORDER BY so that Q_Empresa can add
    // its row for company 0 with a UNION ALL. The format gives two digits: company 3 shows as (03)
    // and its name.
    const QString empresas = QStringLiteral(
        "SELECT CODIGO_EMPRESA,\n"
        "       '('||TRIM(TO_CHAR(CODIGO_EMPRESA,'09'))||') '||RAZAO_SOCIAL RAZAO_SOCIAL\n"
        "  FROM KORVA_FIS.EMPRESA\n"
        " WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n");
    Q_Local = Consulta("Q_Local", empresas + QStringLiteral(" ORDER BY 2"));
    Q_Empresa = Consulta("Q_Empresa", empresas + QStringLiteral(
        "UNION ALL\n"
        "SELECT 0, '(0) '||'<Todas> ' FROM DUAL\n"
        " ORDER BY 2"));
    Q_Titulo_Aberto = Consulta("Q_Titulo_Aberto", SqlTitulosAbertos());

    // The joins bring in title data and account numbers for display and editing, while the update
    // object writes only the columns of WORK_RECEBIMENTO. The outer joins keep a line that has no
    // account or species. The text must end inside its WHERE, because AbreLinhas appends further
    // conditions to it.
    Q_Recebimento_Titulo = Consulta("Q_Recebimento_Titulo", QStringLiteral(
        "SELECT WORK_RECEBIMENTO.*, T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA,\n"
        "       T.CODIGO_INDICE, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR,\n"
        "       T.CODIGO_REPRESENTANTE, T.ID_ESPECIE_COBRANCA, E.CODIGO_ESPECIE,\n"
        "       CA1.CONTA CONTA_CA1, CA2.CONTA CONTA_CA2, CD1.CONTA CONTA_CD1, CD2.CONTA CONTA_CD2,\n"
        "       KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
        "       NVL(WORK_RECEBIMENTO.ACRESCIMO1 + WORK_RECEBIMENTO.ACRESCIMO2, 0) ACRESCIMOS,\n"
        "       NVL(WORK_RECEBIMENTO.DESCONTO1 + WORK_RECEBIMENTO.DESCONTO2, 0) DESCONTOS\n"
        "  FROM WORK_RECEBIMENTO\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER\n"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_ACRESCIMO1\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_ACRESCIMO2\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_DESCONTO1\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_DESCONTO2\n"
        " WHERE WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO > 0\n"
        "   AND WORK_RECEBIMENTO.SEQUENCIAL_CHEQUE_PRE > 0\n"
        "   AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER > 0\n"));
    // A joined query has no single table to write to. These three statements tell the cached
    // updates how an inserted, changed or deleted line reaches WORK_RECEBIMENTO.
    Upd_Recebimento_Titulo = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Recebimento_Titulo"));
    Upd_Recebimento_Titulo->InsertSQL().SetText(
        QStringLiteral("INSERT INTO WORK_RECEBIMENTO\n  (%1)\nVALUES (%2)")
            .arg(QString::fromLatin1(kColunasTrabalho), QString::fromLatin1(kValoresTrabalho)));
    Upd_Recebimento_Titulo->ModifySQL().SetText(
        QStringLiteral("UPDATE WORK_RECEBIMENTO\n   SET (%1) =\n       (%2)\n%3")
            .arg(QString::fromLatin1(kColunasTrabalho), QString::fromLatin1(kValoresTrabalho),
                 QString::fromLatin1(kChavesTrabalho)));
    Upd_Recebimento_Titulo->DeleteSQL().SetText(
        QStringLiteral("DELETE FROM WORK_RECEBIMENTO\n%1").arg(QString::fromLatin1(kChavesTrabalho)));
    // Changes stay in memory until ApplyUpdates sends them through the update object. A Post alone
    // does not reach the work table, which is why InsereLinha applies after posting.
    Q_Recebimento_Titulo->SetCachedUpdates(true);
    Q_Recebimento_Titulo->SetUpdateObject(Upd_Recebimento_Titulo.get());

    // OPERACAO is a null column made by the SELECT. It gives each record a place for a one-letter
    // mark that no statement of the update object writes to the server.
    Q_Movimento = Consulta("Q_Movimento", QStringLiteral(
        "SELECT MB.*, CAST(NULL AS VARCHAR(1)) OPERACAO FROM KORVA_FIN.MOVIMENTO_BANCARIO MB\n"
        " WHERE MB.SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial_movimento_bancario"));
    Upd_Movimento = std::make_unique<TUpdateSQL>(QStringLiteral("Upd_Movimento"));
    Upd_Movimento->InsertSQL().SetText(
        QStringLiteral("INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO\n  (%1, CODIGO_EMPRESA)\n"
                       "VALUES (%2, :CODIGO_EMPRESA)")
            .arg(QString::fromLatin1(kColunasMovimento), QString::fromLatin1(kValoresMovimento)));
    Upd_Movimento->ModifySQL().SetText(
        QStringLiteral("UPDATE KORVA_FIN.MOVIMENTO_BANCARIO\n   SET (%1) =\n       (%2)\n"
                       " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO")
            .arg(QString::fromLatin1(kColunasMovimento), QString::fromLatin1(kValoresMovimento)));
    Upd_Movimento->DeleteSQL().SetText(QStringLiteral(
        "DELETE FROM KORVA_FIN.MOVIMENTO_BANCARIO\n"
        " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO"));
    Q_Movimento->SetCachedUpdates(true);
    Q_Movimento->SetUpdateObject(Upd_Movimento.get());

    // TRUNC on both sides compares the days and ignores the hours. AbreCheque sets both
    // parameters, and its lower limit on the key keeps cheques entered earlier that day out of the
    // list.
    Q_Cheque_Pre = Consulta("Q_Cheque_Pre", QStringLiteral(
        "SELECT C.* FROM KORVA_FIN.V_CHEQUE_PRE C\n"
        " WHERE TRUNC(C.DATA) = TRUNC(CAST(:DATA AS DATE))\n"
        "   AND C.SEQUENCIAL_CHEQUE_PRE > :ultima_sequence"));
    UpdateSQL3 = std::make_unique<TUpdateSQL>(QStringLiteral("UpdateSQL3"));
    UpdateSQL3->InsertSQL().SetText(
        QStringLiteral("INSERT INTO KORVA_FIN.CHEQUE_PRE\n  (%1, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL,\n"
                       "   SEQUENCIAL_CONTA_CORRENTE)\n"
                       "VALUES (%2, :CODIGO_EMPRESA, :CODIGO_EMPRESA_LOCAL, :SEQUENCIAL_CONTA_CORRENTE)")
            .arg(QString::fromLatin1(kColunasCheque), QString::fromLatin1(kValoresCheque)));
    UpdateSQL3->ModifySQL().SetText(
        QStringLiteral("UPDATE KORVA_FIN.CHEQUE_PRE\n   SET (%1) =\n       (%2)\n"
                       " WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE")
            .arg(QString::fromLatin1(kColunasCheque), QString::fromLatin1(kValoresCheque)));
    UpdateSQL3->DeleteSQL().SetText(QStringLiteral(
        "DELETE FROM KORVA_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE"));
    Q_Cheque_Pre->SetCachedUpdates(true);
    Q_Cheque_Pre->SetUpdateObject(UpdateSQL3.get());

    // The design texts, taken before anything changes them. Searches and AbreLinhas add their
    // sections to these copies, and Reativa_Sql compares with the first one to learn whether a
    // search was made. A section added before this point would be carried into each later query.
    sql_anterior_titulo = Q_Titulo_Aberto->SQL().Text();
    sql_anterior_cheque = Q_Cheque_Pre->SQL().Text();
    sql_anterior = Q_Recebimento_Titulo->SQL().Text();

    DS_Local = std::make_unique<TDataSource>(QStringLiteral("DS_Local"));
    DS_Local->SetDataSet(Q_Local.get());
    DS_Empresa = std::make_unique<TDataSource>(QStringLiteral("DS_Empresa"));
    DS_Empresa->SetDataSet(Q_Empresa.get());
    DS_Titulo_Aberto = std::make_unique<TDataSource>(QStringLiteral("DS_Titulo_Aberto"));
    DS_Titulo_Aberto->SetDataSet(Q_Titulo_Aberto.get());
    DS_Recebimento_Titulo = std::make_unique<TDataSource>(QStringLiteral("DS_Recebimento_Titulo"));
    DS_Recebimento_Titulo->SetDataSet(Q_Recebimento_Titulo.get());

    Label_Local = Rotulo(this, this, "Label_Local", QStringLiteral("&Local"), 8, 52, 60);
    DBLookupComboBox1 = Lista(this, "DBLookupComboBox1", DS_Local.get(), 80, 48);
    Label_Empresa = Rotulo(this, this, "Label_Empresa", QStringLiteral("&Empresa"), 8, 80, 60);
    DBLookupComboBox3 = Lista(this, "DBLookupComboBox3", DS_Empresa.get(), 80, 76);
    Label_DataBase = Rotulo(this, this, "Label_DataBase", QStringLiteral("Data Base"), 400, 52, 70);
    DataBase = Data(this, this, "DataBase", 480, 48);

    PageControl1 = new TPageControl(this, this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetBounds(8, 106, 784, 446);
    TabSheet1 = new TTabSheet(this, PageControl1);
    TabSheet1->SetName(QStringLiteral("TabSheet1"));
    TabSheet1->SetCaption(QStringLiteral("Títulos Pendentes"));
    TabSheet2 = new TTabSheet(this, PageControl1);
    TabSheet2->SetName(QStringLiteral("TabSheet2"));
    TabSheet2->SetCaption(QStringLiteral("Títulos Liquidados"));

    Label_Criterio = Rotulo(this, TabSheet1, "Label_Criterio", QStringLiteral("Critério"), 8, 12, 60);
    ComboBox1 = new TComboBox(this, TabSheet1);
    ComboBox1->SetName(QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(csDropDownList);
    // The order of the items is a contract: FormShow uses a Criterio value as an index, and
    // AbreRecebimentoDevolucao selects index 2, which is Cliente counted from 0. Moving an item
    // would change what those two select.
    ComboBox1->SetItems({QStringLiteral("Chave"), QStringLiteral("Número Título"), QStringLiteral("Cliente"),
                         QStringLiteral("Período"), QStringLiteral("Código Barras"), QStringLiteral("Representante")});
    ComboBox1->SetBounds(80, 8, 140, 21);
    // Edit1, Edit4, the pair of dates and Edit2 all start at the same place beside the criterion.
    // ComboBox1Change shows the set that belongs to the chosen criterion and hides the others.
    Edit1 = Numero(this, TabSheet1, "Edit1", 230, 8, 110);
    Edit4 = new TEdit(this, TabSheet1);
    Edit4->SetName(QStringLiteral("Edit4"));
    Edit4->SetBounds(230, 8, 220, 21);
    DateEdit1 = Data(this, TabSheet1, "DateEdit1", 230, 8);
    DateEdit2 = Data(this, TabSheet1, "DateEdit2", 340, 8);
    Edit2 = Numero(this, TabSheet1, "Edit2", 230, 8, 80);
    b_cliente = Botao(this, TabSheet1, "b_cliente", QStringLiteral("..."), 312, 8, 24);
    Label2 = Rotulo(this, TabSheet1, "Label2", QString(), 340, 12, 240);
    Label_Mes = Rotulo(this, TabSheet1, "Label_Mes", QStringLiteral("Mês &Vencimento"), 230, 40, 100);
    Edit_Mes = Numero(this, TabSheet1, "Edit_Mes", 340, 36, 40);
    // 0 to 12, where 0 leaves the month out of the search, as kSecaoMes expects.
    Edit_Mes->MinValue = 0;
    Edit_Mes->MaxValue = 12;
    b_executa = Botao(this, TabSheet1, "b_executa", QStringLiteral("Pesquisar"), 600, 8, 90);
    Label_TipoBaixa = Rotulo(this, TabSheet1, "Label_TipoBaixa", QStringLiteral("T&ipo Baixa"), 8, 68, 70);
    Edit3 = Numero(this, TabSheet1, "Edit3", 80, 64, 60);
    b_tipobaixa = Botao(this, TabSheet1, "b_tipobaixa", QStringLiteral("..."), 142, 64, 24);
    Label4 = Rotulo(this, TabSheet1, "Label4", QString(), 172, 68, 260);

    DBGrid3 = new TDBGrid(this, TabSheet1);
    DBGrid3->SetName(QStringLiteral("DBGrid3"));
    DBGrid3->SetBounds(8, 96, 764, 310);
    DBGrid3->SetReadOnly(true);
    DBGrid3->SetDataSource(DS_Titulo_Aberto.get());
    DBGrid3->AddColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 55);
    DBGrid3->AddColumn(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("Chave"), 70);
    DBGrid3->AddColumn(QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Espécie"), 55);
    DBGrid3->AddColumn(QStringLiteral("NUMERO_TITULO"), QStringLiteral("Título"), 90);
    DBGrid3->AddColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Favorecido"), 180);
    DBGrid3->AddColumn(QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 75);
    DBGrid3->AddColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 80);
    DBGrid3->AddColumn(QStringLiteral("VALOR_ABERTO"), QStringLiteral("Valor Aberto"), 80);
    DBGrid3->AddColumn(QStringLiteral("VALOR_ATUALIZADO"), QStringLiteral("Valor Atualizado"), 90);
    DBGrid3->ColumnsChanged();

    b_baixar = BotaoFerramenta(this, ToolBar1, "b_baixar", "&Baixar", nullptr, 80);
    b_detalhes = BotaoFerramenta(this, ToolBar1, "b_detalhes", "&Detalhes", nullptr, 80);
    b_imprime = BotaoFerramenta(this, ToolBar1, "b_imprime", "Im&prime", nullptr, 80);

    OnShow = [this](TObject *s) { FormShow(s); };
    OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { FormKeyDown(s, k, sh); };
    ComboBox1->OnChange = [this](TObject *s) { ComboBox1Change(s); };
    Edit1->OnExit = [this](TObject *s) { Edit1Exit(s); };
    Edit4->OnExit = [this](TObject *s) { Edit4Exit(s); };
    Edit2->OnExit = [this](TObject *s) { Edit2Exit(s); };
    Edit3->OnExit = [this](TObject *s) { Edit3Exit(s); };
    // Leaving the month runs the search, so a user who tabs through code and month needs no
    // button.
    Edit_Mes->OnExit = [this](TObject *) { b_executa->Click(); };
    DataBase->OnEnter = [this](TObject *s) { DataBaseEnter(s); };
    DataBase->OnExit = [this](TObject *s) { DataBaseExit(s); };
    // The company filter follows the local company both when the list closes and when the focus
    // leaves, so a pick with the mouse takes effect at once.
    DBLookupComboBox1->OnExit = [this](TObject *s) { DBLookupComboBox1Exit(s); };
    DBLookupComboBox1->OnCloseUp = [this](TObject *s) { DBLookupComboBox1Exit(s); };
    // Makes a key handler that presses the given button on F3. The handler holds its own copy of
    // the button pointer, because this helper is gone by the time a key arrives.
    auto f3 = [](TButton *b) {
        return [b](TObject *, TKey &k, TShiftState) {
            if (k == VK_F3)
                b->Click();
        };
    };
    Edit2->OnKeyDown = f3(b_cliente);
    Edit3->OnKeyDown = f3(b_tipobaixa);
    // Insert adds the typed title at once, as leaving the edit does.
    auto insere = [](TWinControl *e, std::function<void(TObject *)> saida) {
        return [e, saida](TObject *, TKey &k, TShiftState) {
            if (k != VK_INSERT)
                return;
            // When the title is accepted the exit handler empties the edit, so the real exit later
            // finds nothing and does not add it twice. A refused title stays typed and can be
            // corrected.
            saida(e);
            e->SetFocus();
        };
    };
    Edit1->OnKeyDown = insere(Edit1, [this](TObject *s) { Edit1Exit(s); });
    Edit4->OnKeyDown = insere(Edit4, [this](TObject *s) { Edit4Exit(s); });
    b_cliente->OnClick = [this](TObject *s) { b_clienteClick(s); };
    b_tipobaixa->OnClick = [this](TObject *s) { b_tipobaixaClick(s); };
    b_executa->OnClick = [this](TObject *s) { b_executaClick(s); };
    b_baixar->OnClick = [this](TObject *s) { b_baixarClick(s); };
    b_detalhes->OnClick = [this](TObject *s) { b_detalhesClick(s); };
    DBGrid3->OnDblClick = [this](TObject *) {
        if (b_detalhes->Enabled())
            b_detalhes->Click();
    };
    DBGrid3->OnDrawColumnCell = [this](TObject *s, TCellDrawInfo &c) { DBGrid3DrawColumnCell(s, c); };
    DBGrid3->OnTitleClick = [this](TObject *, TColumn *c) { OrdenaColuna(DBGrid3, c); };

    // Runs after each opening, from a search or from Reativa_Sql. The details button follows the
    // result: an empty list switches it off.
    Q_Titulo_Aberto->AfterOpen = [this](TDataSet *d) {
        FormataValores(d, {"VALOR", "VALOR_RECEBIDO", "VALOR_ABERTO", "VALOR_ATUALIZADO", "ACRESCIMO1", "DESCONTO1"});
        b_detalhes->SetEnabled(!d->IsEmpty());
    };
    // Marks are asked for by row number, and after the next opening the same row may hold another
    // title. Clearing them on close keeps an old mark from settling the wrong one.
    Q_Titulo_Aberto->AfterClose = [this](TDataSet *) { DBGrid3->SelectedRows().Clear(); };
    Q_Recebimento_Titulo->AfterOpen = [](TDataSet *d) {
        FormataValores(d, {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2",
                           "VALOR", "VALOR_ABERTO", "ACRESCIMOS", "DESCONTOS"});
    };
    // Runs on each Post of a line, whichever form made the change, so the account keys follow the
    // typed account numbers.
    Q_Recebimento_Titulo->BeforePost = [this](TDataSet *d) { ContasParaChaves(d); };
    Q_Cheque_Pre->AfterOpen = [](TDataSet *d) { FormataValores(d, {"VALOR", "VALOR_BAIXADO", "ACRESCIMO", "DESCONTO"}); };
    // Taken before the insert, so the new cheque is not counted: with two cheques listed,
    // inserting the third stores 2.
    Q_Cheque_Pre->BeforeInsert = [this](TDataSet *d) { v_total_cheques_inserido = d->IsEmpty() ? 0 : d->RecordCount(); };
    Q_Cheque_Pre->AfterInsert = [this](TDataSet *d) { Q_Cheque_PreAfterInsert(d); };
    Q_Cheque_Pre->BeforePost = [this](TDataSet *d) { Q_Cheque_PreBeforePost(d); };
    // A new bank movement takes the company of the current settlement line, which the movement's
    // INSERT then stores. With no line open the company is left unset.
    Q_Movimento->AfterInsert = [this](TDataSet *d) {
        if (Q_Recebimento_Titulo->Active() && !Q_Recebimento_Titulo->IsEmpty())
            d->FieldByName("CODIGO_EMPRESA")->SetValue(Q_Recebimento_Titulo->FieldByName("CODIGO_EMPRESA")->Value());
    };

    CriaTabelaTrabalho();
}

// Gives each new form an empty work table in the layout below, replacing one left by an earlier
// form of the same session.
void TF_Recebimento_Titulo::CriaTabelaTrabalho()
{
    // A temporary table belongs to this database session alone; dropping
    // and creating it inside the opener's transaction neither commits nor
    // ends that transaction.
    TQuery existe(QStringLiteral("Q_Tabela_Trabalho"), kBase);
    // to_regclass answers null for a missing table where a direct query would raise an error. In
    // PostgreSQL such an error would also make the opener's transaction unusable.
    existe.SQL().SetText(QStringLiteral("SELECT to_regclass('pg_temp.work_recebimento') IS NOT NULL EXISTE FROM DUAL"));
    existe.Open();
    if (existe.FieldByName("EXISTE")->AsBoolean())
        Executa(QStringLiteral("DROP TABLE pg_temp.WORK_RECEBIMENTO"));
    // Gross and net hold up to 9,999,999,999.99, each addition or discount only up to 999,999.99;
    // the server refuses a line above that. The table has no key, so nothing on the server stops
    // two lines for one title. Other statements name it without a schema, which works because
    // PostgreSQL looks for tables in the temporary schema first.
    Executa(QStringLiteral(
        "CREATE TEMPORARY TABLE WORK_RECEBIMENTO (\n"
        "  SEQUENCIAL_MOVIMENTO_BANCARIO NUMERIC,\n"
        "  SEQUENCIAL_CHEQUE_PRE NUMERIC,\n"
        "  SEQUENCIAL_TITULO_RECEBER NUMERIC,\n"
        "  CONTA_ACRESCIMO1 NUMERIC,\n"
        "  CODIGO_TIPO_BAIXA NUMERIC(3),\n"
        "  VALOR_BRUTO NUMERIC(12,2),\n"
        "  VALOR_LIQUIDO NUMERIC(12,2),\n"
        "  ACRESCIMO1 NUMERIC(8,2),\n"
        "  ACRESCIMO2 NUMERIC(8,2),\n"
        "  DESCONTO1 NUMERIC(8,2),\n"
        "  DESCONTO2 NUMERIC(8,2),\n"
        "  DATA TIMESTAMP(0),\n"
        "  CONTA_ACRESCIMO2 NUMERIC,\n"
        "  CONTA_DESCONTO1 NUMERIC,\n"
        "  CONTA_DESCONTO2 NUMERIC,\n"
        "  OBSERVACAO VARCHAR(512))"));
}

// In return mode the combo stands at 0 for all companies, so the company is read from the current
// open title, and the result moves with the position in the list. Otherwise, or while the list is
// closed or empty, the combo decides, and no choice gives 0.
int TF_Recebimento_Titulo::EmpresaLocal() const
{
    if (devolucao && Q_Titulo_Aberto->Active() && !Q_Titulo_Aberto->IsEmpty())
        return Q_Titulo_Aberto->FieldByName("CODIGO_EMPRESA_LOCAL")->AsInteger();
    return DBLookupComboBox1->KeyValue().toInt();
}

// 0 means all companies. The row <Todas> and a combo without a choice both give it.
int TF_Recebimento_Titulo::EmpresaFiltro() const { return DBLookupComboBox3->KeyValue().toInt(); }

// In the normal mode each filter gets its starting value and no title is listed yet. In return
// mode AbreRecebimentoDevolucao has already set the filters, so the search runs at once and
// nothing here resets them.
void TF_Recebimento_Titulo::FormShow(TObject *Sender)
{
    TF_Single_Form::FormShow(Sender);
    PageControl1->SetActivePage(TabSheet1);
    Q_Empresa->Open();
    if (devolucao) {
        b_executa->Click();
    } else {
        Q_Local->Open();
        DBLookupComboBox1->SetKeyValue(EmpresaAtual());
        DBLookupComboBox3->SetKeyValue(0);
        DataBase->SetDate(Date());
        ComboBox1->SetItemIndex(int(Criterio::Chave));
        // Called directly so that the controls match the criterion on the first display, whether
        // or not setting the index fires OnChange.
        ComboBox1Change(ComboBox1);
        b_detalhes->SetEnabled(false);
        b_baixar->SetEnabled(false);
    }
    TQuery direito(QStringLiteral("Q_Direito"), kBase);
    // The name is put in capitals to match USERNAME, because PostgreSQL folds an unquoted role
    // name to lower case. A user without an employee row gets 0, which means no right to cancel.
    direito.SQL().SetText(QStringLiteral(
        "SELECT CANCELAR_LIQUIDACAO FROM KORVA_RH.FUNCIONARIO\n"
        " WHERE USERNAME = UPPER(SESSION_USER)"));
    direito.Open();
    permite_cancelar = direito.IsEmpty() ? 0 : direito.FieldByName("CANCELAR_LIQUIDACAO")->AsInteger();
    if (!devolucao && DataBase->CanFocus())
        DataBase->SetFocus();
    b_imprime->SetVisible(false);
}

// Changing the criterion starts over: the gathered keys are dropped and the list is closed before
// the controls change. Key, title number and barcode have no search button, since each typed title
// adds itself to the list; the period and the two person criteria need one.
void TF_Recebimento_Titulo::ComboBox1Change(TObject *)
{
    clausula_in_titulo.clear();
    Q_Titulo_Aberto->Close();
    b_detalhes->SetEnabled(false);
    const Criterio c = CriterioAtual();
    const bool chave = c == Criterio::Chave;
    const bool texto = c == Criterio::NumeroTitulo || c == Criterio::CodigoBarras;
    const bool periodo = c == Criterio::Periodo;
    const bool pessoa = c == Criterio::Cliente || c == Criterio::Representante;
    // Emptied before they hide: leaving an edit that goes away adds nothing.
    Edit1->SetText(QString());
    Edit4->SetText(QString());
    Edit1->SetVisible(chave);
    Edit4->SetVisible(texto);
    DateEdit1->SetVisible(periodo);
    DateEdit2->SetVisible(periodo);
    for (TControl *c2 : std::initializer_list<TControl *>{Edit2, b_cliente, Label2, Label_Mes, Edit_Mes})
        c2->SetVisible(pessoa);
    b_executa->SetVisible(periodo || pessoa);
    if (periodo) {
        DateEdit1->SetText(QString());
        DateEdit2->SetText(QString());
    }
    if (pessoa) {
        Edit2->SetText(QString());
        Label2->SetCaption(QString());
    }
}

// Prepares the list but does not open it. It binds the three parameters the base text contains;
// the caller must still bind those of the section it appended, such as CHAVES or MES, and then
// call Open. The new text replaces the old one, so values bound for an earlier search do not
// count.
void TF_Recebimento_Titulo::AbreTitulosAbertos(const QString &Texto)
{
    Q_Titulo_Aberto->Close();
    Q_Titulo_Aberto->SQL().SetText(Texto);
    Q_Titulo_Aberto->ParamByName("EMPRESA").SetAsInteger(EmpresaFiltro());
    Q_Titulo_Aberto->ParamByName("LOCAL").SetAsInteger(DBLookupComboBox1->KeyValue().toInt());
    Q_Titulo_Aberto->ParamByName("DATA_BASE").SetAsDateTime(DataBase->Date());
}

// Looks up one title and adds it to the list gathered so far. Condicao is fixed text from the
// callers with one parameter named valor, and the typed value goes in only through that parameter.
// When several titles match, the one with the lowest key is taken. When none does, the message
// appears, the edit keeps its text and the list stays as it was.
void TF_Recebimento_Titulo::AdicionaTitulo(TWinControl *Edit, const QString &Condicao, const QVariant &Valor,
                                           const QString &Mensagem)
{
    TQuery q(QStringLiteral("Q_Titulo"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.TITULO_RECEBER\n"
        " WHERE CODIGO_EMPRESA = oracle.decode(:codigo_empresa, 0, CODIGO_EMPRESA, :codigo_empresa)\n"
        "   AND CODIGO_EMPRESA_LOCAL = :local\n"
        "   AND ") + Condicao + QStringLiteral("\n ORDER BY SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName("codigo_empresa").SetAsInteger(EmpresaFiltro());
    q.ParamByName("local").SetAsInteger(EmpresaLocal());
    // The type of the variant chooses the binding: a title number or barcode goes as text, which
    // keeps leading zeros, and a key goes as a number.
    if (Valor.typeId() == QMetaType::QString)
        q.ParamByName("valor").SetAsString(Valor.toString());
    else
        q.ParamByName("valor").SetAsFloat(Valor.toDouble());
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(Mensagem, mtError, mbOK);
        Edit->SetFocus();
        return;
    }
    // The key comes from the database: digits only.
    const QString chave = QString::number(qint64(q.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat()));
    // After titles 12 and 45 the text is 12,45, and the list is opened again for both.
    // ComboBox1Change is what empties it.
    clausula_in_titulo += (clausula_in_titulo.isEmpty() ? QString() : QStringLiteral(",")) + chave;
    AbreTitulosAbertos(sql_anterior_titulo + kSecaoChaves);
    Q_Titulo_Aberto->ParamByName("CHAVES").SetAsString(clausula_in_titulo);
    Q_Titulo_Aberto->Open();
    // Emptied only after the title was added, ready for the next one. The two edit classes are
    // told apart by the casts because the parameter is a plain TWinControl.
    if (auto *e = dynamic_cast<TNumEdit *>(Edit))
        e->SetText(QString());
    else if (auto *t = dynamic_cast<TEdit *>(Edit))
        t->SetText(QString());
    Edit->SetFocus();
}

// An empty edit has the value 0 and adds nothing, so the user can pass through it. A hidden edit
// is ignored for the same reason: it belongs to another criterion.
void TF_Recebimento_Titulo::Edit1Exit(TObject *)
{
    const long double chave = Edit1->Value();
    if (chave == 0 || !Edit1->Visible())
        return;
    AdicionaTitulo(Edit1, QStringLiteral("SEQUENCIAL_TITULO_RECEBER = :valor AND DATA_BAIXA IS NULL"),
                   double(chave), QStringLiteral("Título receber inexistente nesta empresa ou já liquidado !"));
}

// One edit serves two criteria, and the current one decides which column is compared. The barcode
// condition does not test DATA_BAIXA, so its message does not speak of a settled title.
void TF_Recebimento_Titulo::Edit4Exit(TObject *)
{
    const QString texto = Edit4->Text().trimmed();
    if (texto.isEmpty() || !Edit4->Visible())
        return;
    if (CriterioAtual() == Criterio::CodigoBarras)
        AdicionaTitulo(Edit4, QStringLiteral("NUMERO_TITULO_BANCO = :valor"), texto,
                       QStringLiteral("Título receber inexistente nesta empresa!"));
    else
        AdicionaTitulo(Edit4, QStringLiteral("NUMERO_TITULO = :valor AND DATA_BAIXA IS NULL"), texto,
                       QStringLiteral("Título receber inexistente nesta empresa ou já liquidado!"));
}

// Shows the name that belongs to the typed code, from the customers or the representatives
// according to the criterion. An unknown code only empties the label. The search itself uses the
// code, not this name.
void TF_Recebimento_Titulo::Edit2Exit(TObject *)
{
    const bool cliente = CriterioAtual() == Criterio::Cliente;
    const QVariant nome = BuscaValor(cliente ? QStringLiteral("KORVA_FIN.Cliente") : QStringLiteral("KORVA_FIN.Representante"),
                                     QStringLiteral("razao_social"),
                                     cliente ? QStringLiteral("codigo_cliente") : QStringLiteral("codigo_representante"),
                                     QString(), QString::number(qint64(Edit2->Value())));
    Label2->SetCaption(nome.isNull() ? QString() : nome.toString());
}

void TF_Recebimento_Titulo::b_clienteClick(TObject *)
{
    Edit2->SetFocus();
    const bool cliente = CriterioAtual() == Criterio::Cliente;
    TF_PesquisaGlobal2 *pesquisa = F_PesquisaGlobal2;
    pesquisa->WordSearch = true;
    const QVariant codigo = pesquisa->Open(
        cliente ? QStringLiteral("SELECT razao_social \"Razão Social\", codigo_cliente \"Código\", "
                                 "nome_fantazia \"Fantasia\" FROM KORVA_FIN.Cliente")
                : QStringLiteral("SELECT razao_social \"Razão Social\", codigo_representante \"Código\", "
                                 "nome_fantasia \"Fantasia\" FROM KORVA_FIN.Representante"),
        2, 1, 0, pgWordSearch);
    // A null result means nothing was chosen, and the code already typed is kept. Otherwise the
    // exit handler is called directly, because filling the edit from code does not leave it and
    // the name would stay old.
    if (codigo.isNull())
        return;
    Edit2->SetText(codigo.toString().trimmed());
    Edit2Exit(Edit2);
}

void TF_Recebimento_Titulo::b_tipobaixaClick(TObject *)
{
    Edit3->SetFocus();
    TF_PesquisaGlobal *pesquisa = F_PesquisaGlobal;
    pesquisa->Query->Close();
    // Offers only types for receivables that the user may use and whose letter this form can
    // settle. VerificaTipoBaixa checks the same points for a code typed by hand, so the two must
    // change together.
    pesquisa->Query->SQL().SetText(QStringLiteral(
        "SELECT Descricao \"Descrição\", Codigo_Tipo_Baixa \"Código\",\n"
        "       oracle.decode(Tipo, 'C', 'Cheque Pré-Datado', 'B', 'Banco', 'N', 'Cancelamento',\n"
        "                     'F', 'Desconto Folha', 'D', 'A Vista', 'V', 'Conversão') \"Tipo\"\n"
        "  FROM KORVA_FIN.Tipo_Baixa\n"
        " WHERE UPPER(Descricao) LIKE :WordSearch\n"
        "   AND Tipo IN ('C', 'B', 'N', 'F', 'D', 'V')\n"
        "   AND RECEBER = 1\n"
        "   AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(Codigo_Tipo_Baixa) = 1\n"
        " ORDER BY Descricao"));
    pesquisa->WordSearch = true;
    // The second column of the query is the code, which is what goes into the edit.
    pesquisa->ResultField = 2;
    const QVariant codigo = pesquisa->Open();
    if (codigo.isNull())
        return;
    Edit3->SetText(codigo.toString().trimmed());
    Edit3Exit(Edit3);
}

// True only for a code that exists for receivables, that the user may use and whose letter is one
// of the six known ones. On the way it sets v_tipo_baixa, the description and the grid's marking
// mode. It runs when the edit is left and again in b_baixarClick, so the settlement uses a letter
// read from the database at that moment.
bool TF_Recebimento_Titulo::VerificaTipoBaixa()
{
    const qint64 codigo = qint64(Edit3->Value());
    if (codigo == 0) {
        b_baixar->SetEnabled(false);
        return false;
    }
    TQuery q(QStringLiteral("Q_Tipo_Baixa"), kBase);
    q.SQL().SetText(QStringLiteral(
        "SELECT DESCRICAO, TIPO FROM KORVA_FIN.TIPO_BAIXA\n"
        " WHERE CODIGO_TIPO_BAIXA = :codigo\n"
        "   AND RECEBER = 1 AND KORVA_FIN.PKG_TIPO_BAIXA.PERMISSAO_USUARIO(CODIGO_TIPO_BAIXA) = 1"));
    q.ParamByName("codigo").SetAsFloat(double(codigo));
    q.Open();
    Label4->SetCaption(q.IsEmpty() ? QString() : q.FieldByName("DESCRICAO")->AsString());
    v_tipo_baixa = q.IsEmpty() ? QString() : q.FieldByName("TIPO")->AsString().trimmed();
    // A code that is unknown, not for receivables or not permitted ends here without a message;
    // the empty description and the disabled button show it.
    if (v_tipo_baixa.isEmpty()) {
        b_baixar->SetEnabled(false);
        return false;
    }
    if (EmUmTitulo(v_tipo_baixa) || EmVariosTitulos(v_tipo_baixa)) {
        // Multiple marking is first taken out and then put back only for B, C and V, so changing
        // from a bank type to a cash type returns the grid to single rows. The other options stay
        // untouched.
        const TDBGridOptions opcoes = DBGrid3->Options() & ~TDBGridOptions(dgMultiSelect);
        DBGrid3->SetOptions(EmVariosTitulos(v_tipo_baixa) ? opcoes | dgMultiSelect : opcoes);
        b_baixar->SetEnabled(true);
        return true;
    }
    MessageDlg(kTipoInvalido + QStringLiteral("\rSó serão permitidas os tipos de baixa 'Cheque Pré-Datado', 'Banco', "
                                              "'Cancelamento', 'Desconto Folha', 'Conversão' e 'A Vista'."),
               mtInformation, mbOK);
    b_baixar->SetEnabled(false);
    Edit3->SetFocus();
    return false;
}

void TF_Recebimento_Titulo::Edit3Exit(TObject *) { VerificaTipoBaixa(); }

// Keeps the date from before the edit, so that DataBaseExit can tell a real change from a mere
// pass through the field.
void TF_Recebimento_Titulo::DataBaseEnter(TObject *) { v_data_base = DataBase->Date(); }

// Fine, interest and updated value depend on the base date, so a changed date means valuing the
// list again. An unchanged date returns early and saves that query.
void TF_Recebimento_Titulo::DataBaseExit(TObject *Sender)
{
    if (DataBase->Date() == v_data_base)
        return;
    v_data_base = DataBase->Date();
    // Bound before Reativa_Sql, which outside the period criterion reopens the existing query with
    // the parameters it already has.
    Q_Titulo_Aberto->ParamByName("DATA_BASE").SetAsDateTime(DataBase->Date());
    Reativa_Sql(Sender);
}

void TF_Recebimento_Titulo::DBLookupComboBox1Exit(TObject *)
{
    // Towards a date the company filter stays as the user left it; while
    // the focus moves, the control it goes to is already the active one.
    for (TWinControl *data : std::initializer_list<TWinControl *>{DataBase, DateEdit1, DateEdit2})
        if (ActiveControl() == data)
            return;
    DBLookupComboBox3->SetKeyValue(DBLookupComboBox1->KeyValue());
}

// The form sees F9 before the focused control because the constructor turned the key preview on.
// While the search button is hidden the criterion has no search to run, so the key does nothing.
void TF_Recebimento_Titulo::FormKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F9 && b_executa->Visible())
        b_executa->Click();
}

// Runs the search of the current criterion. A reversed period is refused, while equal dates search
// that single day. For a customer or representative without a code nothing is opened, and the list
// stays closed from the first line.
void TF_Recebimento_Titulo::b_executaClick(TObject *)
{
    Q_Titulo_Aberto->Close();
    const QString base = devolucao ? SqlTitulosDevolucao() : sql_anterior_titulo;
    const Criterio c = CriterioAtual();
    if (c != Criterio::Cliente && c != Criterio::Representante) {
        if (DateEdit2->Date() < DateEdit1->Date()) {
            MessageDlg(QStringLiteral("Data Inicial não pode ser maior que Data Final !"), mtError, mbOK);
            DateEdit1->SetText(QString());
            DateEdit1->SetFocus();
        } else {
            AbreTitulosAbertos(base + kSecaoPeriodo);
            Q_Titulo_Aberto->ParamByName("INICIAL").SetAsDateTime(DateEdit1->Date());
            Q_Titulo_Aberto->ParamByName("FINAL").SetAsDateTime(DateEdit2->Date());
            Q_Titulo_Aberto->Open();
        }
    } else if (qint64(Edit2->Value()) != 0) {
        const QString pessoa = c == Criterio::Cliente ? QStringLiteral("AND CODIGO_CLIENTE = :codigo \n")
                                                      : QStringLiteral("AND CODIGO_REPRESENTANTE = :codigo \n");
        // The person and the month are cumulative: customer 25 with month 3 lists that customer's
        // titles due in March, and with month 0 those of the whole year.
        AbreTitulosAbertos(base + pessoa + kSecaoMes);
        Q_Titulo_Aberto->ParamByName("codigo").SetAsFloat(double(qint64(Edit2->Value())));
        Q_Titulo_Aberto->ParamByName("MES").SetAsInteger(int(Edit_Mes->Value()));
        Q_Titulo_Aberto->Open();
    }
    PageControl1->SetActivePage(TabSheet1);
}

// Shows the list again after a settlement or a change of the base date, so balances are read anew
// from the server. For a period the query is rebuilt from the two date edits. For the other
// criteria the last text and its parameters are kept and the query is only closed and reopened.
void TF_Recebimento_Titulo::Reativa_Sql(TObject *)
{
    if (CriterioAtual() == Criterio::Periodo) {
        AbreTitulosAbertos(sql_anterior_titulo + kSecaoPeriodo);
        Q_Titulo_Aberto->ParamByName("INICIAL").SetAsDateTime(DateEdit1->Date());
        Q_Titulo_Aberto->ParamByName("FINAL").SetAsDateTime(DateEdit2->Date());
        Q_Titulo_Aberto->ParamByName("LOCAL").SetAsInteger(EmpresaLocal());
        Q_Titulo_Aberto->Open();
    } else {
        Q_Titulo_Aberto->Close();
        // A list never searched has nothing to show again.
        if (Q_Titulo_Aberto->SQL().Text() != sql_anterior_titulo)
            Q_Titulo_Aberto->Open();
    }
    b_detalhes->SetEnabled(PageControl1->ActivePage() == TabSheet1 && Q_Titulo_Aberto->Active() &&
                           !Q_Titulo_Aberto->IsEmpty());
}

void TF_Recebimento_Titulo::DBGrid3DrawColumnCell(TObject *, TCellDrawInfo &Cell)
{
    if (DBGrid3->SelectedRows().IsRowSelected(Cell.Row) || (Cell.Selected && Cell.Focused))
        Cell.FontColor = clWhite;
}

// Turns the four account numbers of a line into the keys that WORK_RECEBIMENTO stores. Users and
// parameters work with CONTA, while the table refers to CODIGO_CONTA_CONTABIL. An empty or zero
// number clears its key, and so does a number with no account, without a message.
void TF_Recebimento_Titulo::ContasParaChaves(TDataSet *DataSet)
{
    static const char *kPares[][2] = {{"CONTA_CA1", "CONTA_ACRESCIMO1"}, {"CONTA_CA2", "CONTA_ACRESCIMO2"},
                                      {"CONTA_CD1", "CONTA_DESCONTO1"}, {"CONTA_CD2", "CONTA_DESCONTO2"}};
    TQuery q(QStringLiteral("Q_Conta_Contabil"), kBase);
    // The account may belong to the local company or to a company that FILIAL links to it as its
    // branch. When both have the number, the account with the lowest key is used.
    q.SQL().SetText(QStringLiteral(
        "SELECT CODIGO_CONTA_CONTABIL FROM KORVA_FIS.CONTA_CONTABIL\n"
        " WHERE CONTA = :conta\n"
        "   AND (CODIGO_EMPRESA = :local\n"
        "        OR CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F\n"
        "                               WHERE F.CODIGO_EMPRESA_FILIAL = :local))\n"
        " ORDER BY CODIGO_CONTA_CONTABIL"));
    for (const auto &par : kPares) {
        TField *codigo = DataSet->FieldByName(QString::fromLatin1(par[0]));
        TField *chave = DataSet->FieldByName(QString::fromLatin1(par[1]));
        // The parameters query replaces a missing account with 0, so 0 arrives here as no account.
        if (codigo->IsNull() || codigo->AsCurrency() == Currency()) {
            chave->Clear();
            continue;
        }
        q.Close();
        q.ParamByName("conta").SetAsCurrency(codigo->AsCurrency());
        q.ParamByName("local").SetAsInteger(EmpresaLocal());
        q.Open();
        if (q.IsEmpty())
            chave->Clear();
        else
            chave->SetValue(q.FieldByName("CODIGO_CONTA_CONTABIL")->Value());
    }
}

// Writes the current open title as one line of the work table and returns the calculated amounts,
// which RecebeVarios adds up. The list must stand on the wanted title and Q_Recebimento_Titulo
// must be open. Zerado is passed on to the calculation and also leaves the four accounts empty.
TValoresLinha TF_Recebimento_Titulo::InsereLinha(const TRegrasRecebimento &Regras, const double Contas[4], bool Zerado)
{
    TQuery &t = *Q_Titulo_Aberto;
    TTituloAberto titulo;
    titulo.ValorAberto = t.FieldByName("VALOR_ABERTO")->AsCurrency();
    titulo.ValorMulta = t.FieldByName("VALOR_MULTA")->AsCurrency();
    titulo.ValorMora = t.FieldByName("VALOR_MORA")->AsCurrency();
    titulo.Abatimento = t.FieldByName("ABATIMENTO")->AsCurrency();
    titulo.Desconto = t.FieldByName("DESCONTO")->AsCurrency();
    titulo.DiasAtraso = t.FieldByName("DIAS_ATRASO")->AsInteger();
    TField *dataDesconto = t.FieldByName("DATA_DESCONTO");
    // Whole days are compared, so the discount still holds on its last day: with a limit of 10
    // May, a base date of 10 May at 15:00 counts as inside and 11 May does not. A title without a
    // discount date is outside.
    titulo.DentroDoDesconto =
        !dataDesconto->IsNull() && std::floor(DataBase->Date().Value()) <= std::floor(dataDesconto->AsDateTime().Value());
    const TValoresLinha v = CalculaLinhaRecebimento(titulo, Regras, Zerado);

    TQuery &w = *Q_Recebimento_Titulo;
    w.Insert();
    w.FieldByName("SEQUENCIAL_TITULO_RECEBER")->SetValue(t.FieldByName("SEQUENCIAL_TITULO_RECEBER")->Value());
    // The line has no movement or cheque yet, and 1 marks that state. The value must be above 0 to
    // pass the design text's conditions, and AbreLinhas looks for exactly 1 in the movement column
    // to find pending lines.
    w.FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO")->SetAsInteger(1);
    w.FieldByName("SEQUENCIAL_CHEQUE_PRE")->SetAsInteger(1);
    // The company, the number, the customer and the representative are not columns of the work
    // table. They fill the record in memory, and after the next opening the join with
    // TITULO_RECEBER supplies them.
    w.FieldByName("CODIGO_EMPRESA")->SetValue(t.FieldByName("CODIGO_EMPRESA")->Value());
    w.FieldByName("NUMERO_TITULO")->SetValue(t.FieldByName("NUMERO_TITULO")->Value());
    w.FieldByName("CODIGO_CLIENTE")->SetValue(t.FieldByName("CODIGO_CLIENTE")->Value());
    w.FieldByName("CODIGO_REPRESENTANTE")->SetValue(t.FieldByName("CODIGO_REPRESENTANTE")->Value());
    w.FieldByName("VALOR_BRUTO")->SetAsCurrency(v.ValorBruto);
    w.FieldByName("VALOR_LIQUIDO")->SetAsCurrency(v.ValorLiquido);
    w.FieldByName("ACRESCIMO1")->SetAsCurrency(v.Acrescimo1);
    w.FieldByName("ACRESCIMO2")->SetAsCurrency(v.Acrescimo2);
    w.FieldByName("DESCONTO1")->SetAsCurrency(v.Desconto1);
    w.FieldByName("DESCONTO2")->SetAsCurrency(v.Desconto2);
    // Same order as Contas: two accounts for additions, then two for discounts. Only the numbers
    // are set here; Post turns them into keys through ContasParaChaves, and the INSERT drops a key
    // whose amount is 0.
    static const char *kCodigos[] = {"CONTA_CA1", "CONTA_CA2", "CONTA_CD1", "CONTA_CD2"};
    for (int i = 0; i < 4; ++i) {
        if (Zerado)
            w.FieldByName(QString::fromLatin1(kCodigos[i]))->Clear();
        else
            w.FieldByName(QString::fromLatin1(kCodigos[i]))->SetAsFloat(Contas[i]);
    }
    w.FieldByName("CODIGO_TIPO_BAIXA")->SetAsFloat(double(qint64(Edit3->Value())));
    w.FieldByName("DATA")->SetAsDateTime(TDateTime(std::floor(DataBase->Date().Value())));
    // The order matters. Post runs BeforePost and closes the edit, ApplyUpdates sends the INSERT,
    // and CommitUpdates clears the cache, so that the next title's ApplyUpdates does not send this
    // line again.
    w.Post();
    w.ApplyUpdates();
    w.CommitUpdates();
    return v;
}

// Reopens the lines from the work table for the given keys, a text such as 12,45, so the sub-forms
// work with stored rows and their joined data. SoPendentes also asks for the movement mark 1 that
// InsereLinha writes. The text is rebuilt from sql_anterior each time, so conditions do not pile
// up.
void TF_Recebimento_Titulo::AbreLinhas(const QString &Chaves, bool SoPendentes)
{
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SQL().SetText(
        sql_anterior +
        (SoPendentes ? QStringLiteral("AND (WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO = 1)\n") : QString()) +
        QStringLiteral("AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER = ANY (CAST(string_to_array(:CHAVES, ',') AS NUMERIC[]))\n"));
    Q_Recebimento_Titulo->ParamByName("CHAVES").SetAsString(Chaves);
    Q_Recebimento_Titulo->Open();
}

// Runs the settlement from the checks to the refresh of the list. A failed check returns before a
// line is written, leaving at most an emptied work table and a refilled key list 1. The first line
// is written only after the type, the titles, their species and the company's parameters have been
// accepted.
void TF_Recebimento_Titulo::b_baixarClick(TObject *)
{
    // 1. The type.
    if (qint64(Edit3->Value()) == 0) {
        MessageDlg(kTipoInvalido, mtInformation, mbOK);
        b_baixar->SetEnabled(false);
        Edit3->SetFocus();
        return;
    }
    // Checked again here because the permission or the type itself may have changed since the edit
    // was left. It also refreshes v_tipo_baixa, on which the choices below rest.
    if (!VerificaTipoBaixa())
        return;
    if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    const bool umTitulo = EmUmTitulo(v_tipo_baixa);

    // 2. Last settlement's lines go.
    Executa(QStringLiteral("DELETE FROM WORK_RECEBIMENTO"));

    // 3-5, 7. The titles this settlement takes: the current one for the
    // one-title kinds; the marked ones otherwise, with the current one when
    // none is marked or when the titles were entered one by one.
    const TBookmark atual = Q_Titulo_Aberto->GetBookmark();
    QList<TBookmark> linhas;
    QList<TBookmark> verificadas{atual};
    if (umTitulo) {
        linhas << atual;
    } else {
        const Criterio c = CriterioAtual();
        // Suppose rows 2 and 5 are marked and row 3 is current. After a customer search only 2 and
        // 5 are settled. After titles typed by key, 2, 3 and 5 are, because the last typed title
        // counts even when unmarked. With no mark, the current row is settled alone.
        const bool comAtual = DBGrid3->SelectedRows().Count() == 0 || c == Criterio::Chave ||
                              c == Criterio::NumeroTitulo || c == Criterio::CodigoBarras;
        // In list order.
        for (int row = 0; row < Q_Titulo_Aberto->RecordCount(); ++row)
            if (DBGrid3->SelectedRows().IsRowSelected(row) || (comAtual && row == Q_Titulo_Aberto->CurrentRow()))
                linhas << Q_Titulo_Aberto->BookmarkOfRow(row);
        for (const TBookmark &b : linhas)
            if (b != atual)
                verificadas << b;
    }

    // The species check covers every marked title and the current one,
    // whether the current one was marked before the click or not.
    LimpaClausulaIn(1);
    for (const TBookmark &b : verificadas) {
        // The keys go into key list 1 on the server, which the query below reads from
        // KORVA.CLAUSULA_IN. The list was emptied first, so titles of an earlier click are not
        // checked again.
        Q_Titulo_Aberto->GotoBookmark(b);
        AdicionaClausulaIn(1, Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
    }
    // The walk moved the list, and the steps after it read the current record: RecebeUmTitulo
    // takes its title from there, and EmpresaLocal its company in return mode.
    Q_Titulo_Aberto->GotoBookmark(atual);
    {
        TQuery especie(QStringLiteral("Q_Especie_Cobranca"), kBase);
        especie.SQL().SetText(QStringLiteral(
            "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, B.CODIGO_TIPO_BAIXA, B.ID_ESPECIE_COBRANCA,\n"
            "       T.NUMERO_TITULO\n"
            "  FROM KORVA_FIN.TITULO_RECEBER T\n"
            "  JOIN KORVA_FIN.TIPO_BAIXA_ESPECIE_COBRANCA B ON B.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
            " WHERE B.CODIGO_TIPO_BAIXA = :codigo_tipo_baixa\n"
            "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)\n"
            " ORDER BY T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"));
        especie.ParamByName("codigo_tipo_baixa").SetAsFloat(double(qint64(Edit3->Value())));
        especie.Open();
        QStringList numeros;
        for (; !especie.Eof(); especie.Next())
            numeros << especie.FieldByName("NUMERO_TITULO")->AsString();
        // TIPO_BAIXA_ESPECIE_COBRANCA holds the forbidden pairs of type and species, so a row
        // found is a refusal and no row is the good case. One such title stops the whole
        // settlement, and the message names each of them.
        if (!numeros.isEmpty()) {
            MessageDlg(QStringLiteral("O tipo de baixa selecionado não é permitido para a espécie de cobrança do(s) "
                                      "título(s): ") + numeros.join(QStringLiteral(", ")) + QStringLiteral("!"),
                       mtInformation, mbOK);
            return;
        }
    }

    // 6. The financial parameters of the local company.
    TQuery parametros(QStringLiteral("Q_Parametros"), kBase);
    parametros.SQL().SetText(QStringLiteral(
        "SELECT NVL(CA1.CONTA, 0) CONTA_CA1, NVL(CA2.CONTA, 0) CONTA_CA2,\n"
        "       NVL(CD1.CONTA, 0) CONTA_CD1, NVL(CD2.CONTA, 0) CONTA_CD2,\n"
        "       NVL(P.REC_ACRESCIMO1_MULTA, 0) REC_ACRESCIMO1_MULTA, NVL(P.REC_ACRESCIMO1_MORA, 0) REC_ACRESCIMO1_MORA,\n"
        "       NVL(P.REC_ACRESCIMO2_MULTA, 0) REC_ACRESCIMO2_MULTA, NVL(P.REC_ACRESCIMO2_MORA, 0) REC_ACRESCIMO2_MORA,\n"
        "       NVL(P.REC_DESCONTO1_DESCONTO_ATE, 0) REC_DESCONTO1_DESCONTO_ATE,\n"
        "       NVL(P.REC_DESCONTO1_ABATIMENTO, 0) REC_DESCONTO1_ABATIMENTO,\n"
        "       NVL(P.REC_DESCONTO2_DESCONTO_ATE, 0) REC_DESCONTO2_DESCONTO_ATE,\n"
        "       NVL(P.REC_DESCONTO2_ABATIMENTO, 0) REC_DESCONTO2_ABATIMENTO\n"
        "  FROM KORVA_FIN.PARAMETROS P\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA1 ON CA1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CA2 ON CA2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD1 ON CD1.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1\n"
        "  LEFT JOIN KORVA_FIS.CONTA_CONTABIL CD2 ON CD2.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2\n"
        " WHERE P.CODIGO_EMPRESA = :codigo_empresa"));
    parametros.ParamByName("codigo_empresa").SetAsInteger(EmpresaLocal());
    parametros.Open();
    if (parametros.IsEmpty()) {
        MessageDlg(QStringLiteral("Atenção! É preciso configurar a tabela de parâmetros financeiros!"), mtWarning, mbOK);
        return;
    }
    // A rule is on only when its column holds 1; a null was already turned into 0 by the query.
    // The flags below fill TRegrasRecebimento by position, so their order must follow that of its
    // fields.
    auto liga = [&](const char *campo) { return parametros.FieldByName(QString::fromLatin1(campo))->AsInteger() == 1; };
    const TRegrasRecebimento regras{liga("REC_ACRESCIMO1_MULTA"),       liga("REC_ACRESCIMO1_MORA"),
                                    liga("REC_ACRESCIMO2_MULTA"),       liga("REC_ACRESCIMO2_MORA"),
                                    liga("REC_DESCONTO1_DESCONTO_ATE"), liga("REC_DESCONTO1_ABATIMENTO"),
                                    liga("REC_DESCONTO2_DESCONTO_ATE"), liga("REC_DESCONTO2_ABATIMENTO")};
    const double contas[4] = {parametros.FieldByName("CONTA_CA1")->AsFloat(), parametros.FieldByName("CONTA_CA2")->AsFloat(),
                              parametros.FieldByName("CONTA_CD1")->AsFloat(), parametros.FieldByName("CONTA_CD2")->AsFloat()};

    // InsereLinha needs an open dataset with the plain design text. The work table was emptied
    // above, so this opening returns no lines.
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SQL().SetText(sql_anterior);
    Q_Recebimento_Titulo->SetUpdateObject(Upd_Recebimento_Titulo.get());
    Q_Recebimento_Titulo->Open();
    try {
        if (umTitulo)
            RecebeUmTitulo(regras, contas);
        else
            RecebeVarios(linhas, regras, contas);
    } catch (...) {
        // The query goes back to its design text whatever happened.
        Q_Recebimento_Titulo->Close();
        Q_Recebimento_Titulo->SQL().SetText(sql_anterior);
        Reativa_Sql(this);
        throw;
    }
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->SQL().Clear();
    Q_Recebimento_Titulo->SQL().SetText(sql_anterior);
    // The settlement may have changed or closed titles, so the list is read again and the details
    // button set to match. It also runs when the user gave up in the sub-form.
    Reativa_Sql(this);
}

// Writes the line, lets the user edit it, and stores one receipt if the edit is confirmed. Giving
// up leaves only the line in the work table, which the next settlement deletes. The line starts
// with the zeroed calculation only in return mode for a full return.
void TF_Recebimento_Titulo::RecebeUmTitulo(const TRegrasRecebimento &Regras, const double Contas[4])
{
    InsereLinha(Regras, Contas, devolucao && devolucao_integral);
    const QString chave =
        QString::number(qint64(Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat()));
    AbreLinhas(chave, false);

    QPointer<TF_Recebimento_Titulo_Banco_Detalhe> &editor = F_Recebimento_Titulo_Banco_Detalhe;
    CreateForm<TF_Recebimento_Titulo_Banco_Detalhe>(this, editor);
    // Declared right after the form is created, so the early return, a throw and the normal end
    // all free it.
    Libera<TF_Recebimento_Titulo_Banco_Detalhe> libera{editor};
    editor->AdrockDBDateTimeEdit1->SetEnabled(true);
    editor->AdrockDBDateTimeEdit1->SetColor(clWhite);
    editor->AdrockDBDateTimeEdit1->SetDate(Q_Recebimento_Titulo->FieldByName("DATA")->AsDateTime());
    // Tag is the answer channel: 0 before the dialog, and only 1 afterwards counts as confirmed.
    // However else the dialog closes, no receipt is written.
    editor->SetTag(0);
    editor->ShowModal();
    if (editor->Tag() != 1)
        return;

    // The receipt and the title that follows it are written whole or not at
    // all, inside the opener's transaction when there is one.
    Q_Recebimento_Titulo->Close();
    Q_Recebimento_Titulo->Open();
    TQuery &w = *Q_Recebimento_Titulo;
    TUnitOfWork unidade(TDatabase::FindDatabase(kBase));
    TQuery recibo(QStringLiteral("Q_Recebimento_Fatura"), kBase);
    recibo.SQL().SetText(QStringLiteral(
        "INSERT INTO KORVA_FIN.RECEBIMENTO_FATURA\n"
        "  (SEQUENCIAL_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, CONTA_ACRESCIMO1, CODIGO_TIPO_BAIXA, VALOR,\n"
        "   VALOR_LIQUIDO, ACRESCIMO1, ACRESCIMO2, DESCONTO1, DESCONTO2, DATA, CONTA_ACRESCIMO2, CONTA_DESCONTO1,\n"
        "   CONTA_DESCONTO2, OBSERVACAO, USUARIO, DATA_CRIACAO)\n"
        "VALUES (korva_fin.sq_recebimento_fatura.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER, :CONTA_ACRESCIMO1,\n"
        "        :CODIGO_TIPO_BAIXA, :VALOR_BRUTO, :VALOR_LIQUIDO, :ACRESCIMO1, :ACRESCIMO2, :DESCONTO1, :DESCONTO2,\n"
        "        CAST(:DATA AS DATE), :CONTA_ACRESCIMO2, :CONTA_DESCONTO1, :CONTA_DESCONTO2, :OBSERVACAO,\n"
        "        UPPER(SESSION_USER), LOCALTIMESTAMP(0))"));
    // These columns may be null, mostly the accounts. A null must be bound as null, since reading
    // it as a number would store 0, a key that names no account.
    for (const char *campo : {"SEQUENCIAL_TITULO_RECEBER", "CONTA_ACRESCIMO1", "CODIGO_TIPO_BAIXA", "CONTA_ACRESCIMO2",
                              "CONTA_DESCONTO1", "CONTA_DESCONTO2"}) {
        TField *f = w.FieldByName(QString::fromLatin1(campo));
        if (f->IsNull())
            recibo.ParamByName(campo).Clear();
        else
            recibo.ParamByName(campo).SetAsFloat(f->AsFloat());
    }
    // VALOR_BRUTO goes into the receipt's column VALOR; the other names are the same on both
    // sides.
    for (const char *campo : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"})
        recibo.ParamByName(campo).SetAsCurrency(w.FieldByName(QString::fromLatin1(campo))->AsCurrency());
    recibo.ParamByName("DATA").SetAsDateTime(w.FieldByName("DATA")->AsDateTime());
    recibo.ParamByName("OBSERVACAO").SetAsString(w.FieldByName("OBSERVACAO")->AsString());
    recibo.ExecSQL();
    // An exception above skips this line, and the receipt is then not committed here.
    unidade.Commit();
}

// Writes one line for each title, adds up the net amounts and opens the form of the type. Linhas
// comes from b_baixarClick in list order without repetitions, so each title gets a single line.
// The cheque query is first put back to its design text.
void TF_Recebimento_Titulo::RecebeVarios(const QList<TBookmark> &Linhas, const TRegrasRecebimento &Regras,
                                         const double Contas[4])
{
    Q_Cheque_Pre->Close();
    Q_Cheque_Pre->SQL().SetText(sql_anterior_cheque);
    Currency total;
    QStringList chaves;
    // The loop moves the list through each title, and disabled controls keep the grid from
    // following. They must be enabled again on the error path too, or the grid would stay frozen
    // after the message.
    Q_Titulo_Aberto->DisableControls();
    try {
        for (const TBookmark &b : Linhas) {
            Q_Titulo_Aberto->GotoBookmark(b);
            total += InsereLinha(Regras, Contas, false).ValorLiquido;
            chaves << QString::number(qint64(Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat()));
        }
    } catch (...) {
        Q_Titulo_Aberto->EnableControls();
        throw;
    }
    Q_Titulo_Aberto->EnableControls();
    // The marks have done their work, and a second click should not take the same titles again.
    DBGrid3->SelectedRows().Clear();
    AbreLinhas(chaves.join(QLatin1Char(',')), true);

    // The letter was confirmed by VerificaTipoBaixa, and the one-title kinds never come here, so
    // the last branch can only be V.
    if (v_tipo_baixa == QLatin1String("B"))
        AbreBanco(total);
    else if (v_tipo_baixa == QLatin1String("C"))
        AbreCheque();
    else
        AbreConversao();
}

// Prepares the bank form with the base date, the total of the net amounts, a document text and the
// company's usual history code and index. The lines must already be open, because the document
// text is read from them.
void TF_Recebimento_Titulo::AbreBanco(Currency Total)
{
    QPointer<TF_Recebimento_Titulo_Banco> &banco = F_Recebimento_Titulo_Banco;
    CreateForm<TF_Recebimento_Titulo_Banco>(Application, banco);
    Libera<TF_Recebimento_Titulo_Banco> libera{banco};
    banco->DateEdit1->SetDate(DataBase->Date());
    banco->Label9->SetCaption(FormatCurr(QStringLiteral("#,###,###,##0.00"), Total));
    // A single title lends its own number to the document; from two on the text is DIVERSOS, since
    // no one number would fit.
    banco->Edit7->SetText(Q_Recebimento_Titulo->RecordCount() < 2
                              ? Q_Recebimento_Titulo->FieldByName("NUMERO_TITULO")->AsString()
                              : QStringLiteral("DIVERSOS"));
    TQuery empresa(QStringLiteral("Q_Empresa_Recebimento"), kBase);
    empresa.SQL().SetText(QStringLiteral(
        "SELECT E.CODIGO_HISTORICO_RECEBIMENTO, I.DESCRICAO\n"
        "  FROM KORVA_FIS.EMPRESA E\n"
        "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE\n"
        " WHERE E.CODIGO_EMPRESA = :codigo_empresa"));
    empresa.ParamByName("codigo_empresa").SetAsInteger(EmpresaLocal());
    empresa.Open();
    banco->Edit5->SetText(empresa.IsEmpty() ? QString() : empresa.FieldByName("CODIGO_HISTORICO_RECEBIMENTO")->AsString());
    banco->Label14->SetCaption(empresa.IsEmpty() ? QString() : empresa.FieldByName("DESCRICAO")->AsString());
    // Called directly because filling Edit5 from code does not run its exit handler.
    banco->Edit5Exit(banco->Edit5);
    Q_Movimento->Close();
    // Key 0 opens the query without asking for an existing movement. The dataset is then active
    // and ready for an insert, which gets its company from the AfterInsert handler.
    Q_Movimento->ParamByName("sequencial_movimento_bancario").SetAsInteger(0);
    Q_Movimento->Open();
    banco->operacao = QStringLiteral("N");
    banco->ShowModal();
}

void TF_Recebimento_Titulo::AbreCheque()
{
    // Only the cheques entered from now on: the list starts after the
    // sequence's current value.
    Q_Cheque_Pre->Close();
    // New cheques take their keys from this same sequence in Q_Cheque_PreAfterInsert. If 100 comes
    // back here, the next cheque gets a higher key and passes the test against 100, while the
    // earlier ones do not.
    Q_Cheque_Pre->ParamByName("ultima_sequence").SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_cheque_pre")));
    Q_Cheque_Pre->ParamByName("DATA").SetAsDateTime(DataBase->Date());
    Q_Cheque_Pre->Open();
    QPointer<TF_Recebimento_Titulo_Cheque> &cheque = F_Recebimento_Titulo_Cheque;
    CreateForm<TF_Recebimento_Titulo_Cheque>(Application, cheque);
    Libera<TF_Recebimento_Titulo_Cheque> libera{cheque};
    cheque->operacao_cheque = QStringLiteral("N");
    cheque->ShowModal();
}

// A conversion replaces titles with new ones for one customer, so titles of different customers
// are refused. The test reads the work table, which at this point holds exactly the lines of this
// settlement. After a refusal they stay there until the next settlement deletes them.
void TF_Recebimento_Titulo::AbreConversao()
{
    TQuery clientes(QStringLiteral("Q_Clientes"), kBase);
    clientes.SQL().SetText(QStringLiteral(
        "SELECT DISTINCT T.CODIGO_CLIENTE\n"
        "  FROM WORK_RECEBIMENTO W\n"
        "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = W.SEQUENCIAL_TITULO_RECEBER"));
    clientes.Open();
    if (clientes.RecordCount() > 1) {
        MessageDlg(QStringLiteral("ATENÇÃO: Os titulos devem ser do mesmo cliente !"), mtError, mbOK);
        return;
    }
    QPointer<TF_Recebimento_Titulo_Conversao> &conversao = F_Recebimento_Titulo_Conversao;
    CreateForm<TF_Recebimento_Titulo_Conversao>(Application, conversao);
    Libera<TF_Recebimento_Titulo_Conversao> libera{conversao};
    // Closed and opened again so the list of destination titles starts from the server's present
    // state.
    conversao->Q_Titulo_Destino->Close();
    conversao->Q_Titulo_Destino->Open();
    conversao->ShowModal();
}

// Fills a new cheque with the local company, the base date, its key from the sequence, and the
// representative of the current settlement line. The current account comes from the number typed
// in the cheque form, and the species from the company's parameters.
void TF_Recebimento_Titulo::Q_Cheque_PreAfterInsert(TDataSet *DataSet)
{
    DataSet->FieldByName("TIPO_PESSOA")->SetAsString(QStringLiteral("F"));
    DataSet->FieldByName("CODIGO_EMPRESA")->SetAsInteger(EmpresaLocal());
    DataSet->FieldByName("CODIGO_EMPRESA_LOCAL")->SetAsInteger(EmpresaLocal());
    DataSet->FieldByName("NUMERO_COBRANCA")->SetAsInteger(0);
    DataSet->FieldByName("DATA")->SetAsDateTime(DataBase->Date());
    DataSet->FieldByName("SEQUENCIAL_CHEQUE_PRE")->SetAsFloat(ProximoSequencial(QStringLiteral("korva_fin.sq_cheque_pre")));
    if (Q_Recebimento_Titulo->Active() && !Q_Recebimento_Titulo->IsEmpty())
        DataSet->FieldByName("CODIGO_REPRESENTANTE")->SetValue(Q_Recebimento_Titulo->FieldByName("CODIGO_REPRESENTANTE")->Value());
    if (TF_Recebimento_Titulo_Cheque *cheque = F_Recebimento_Titulo_Cheque) {
        TQuery conta(QStringLiteral("Q_Conta_Cheque"), kBase);
        conta.SQL().SetText(QStringLiteral(
            "SELECT SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.CONTA_CORRENTE\n"
            " WHERE NUMERO_CONTA = :numero_conta ORDER BY SEQUENCIAL_CONTA_CORRENTE"));
        conta.ParamByName("numero_conta").SetAsString(cheque->Edit3->Text().trimmed());
        conta.Open();
        // Without a valid account the new record is cancelled and the focus goes to the account
        // number. Abort then raises the silent exception, so neither the lookups below nor the
        // code that asked for the insert goes on with a record that no longer exists.
        if (conta.IsEmpty()) {
            MessageDlg(QStringLiteral("Número de Conta Corrente Inválido !"), mtError, mbOK);
            cheque->Edit3->SetFocus();
            DataSet->Cancel();
            DataSet->CancelUpdates();
            Abort();
        }
        DataSet->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->SetValue(conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE")->Value());
    }
    TQuery especie(QStringLiteral("Q_Especie_Cheque"), kBase);
    especie.SQL().SetText(QStringLiteral(
        "SELECT E.CODIGO_ESPECIE, E.DESCRICAO\n"
        "  FROM KORVA_FIN.PARAMETROS P\n"
        "  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = P.SEQUENCIAL_ESPECIE_CHEQUE\n"
        " WHERE P.CODIGO_EMPRESA = :codigo_empresa"));
    especie.ParamByName("codigo_empresa").SetAsInteger(DataSet->FieldByName("CODIGO_EMPRESA")->AsInteger());
    especie.Open();
    // Only the code and description are filled here. Q_Cheque_PreBeforePost finds the species key
    // from the code, so a code the user changes in between is respected. Without a configured
    // species both stay null.
    DataSet->FieldByName("CODIGO_ESPECIE")->SetValue(especie.IsEmpty() ? QVariant() : especie.FieldByName("CODIGO_ESPECIE")->Value());
    DataSet->FieldByName("DESCRICAO_ESPECIE")->SetValue(especie.IsEmpty() ? QVariant() : especie.FieldByName("DESCRICAO")->Value());
}

// Translates what the user sees into the keys the table stores: bank and agency codes into
// SEQUENCIAL_AGENCIA, and the species code into its key. It runs at each Post, so a corrected code
// gets a new key. An agency that is not found leaves its key null and does not stop the Post.
void TF_Recebimento_Titulo::Q_Cheque_PreBeforePost(TDataSet *DataSet)
{
    TQuery agencia(QStringLiteral("Q_Agencia_Cheque"), kBase);
    agencia.SQL().SetText(QStringLiteral(
        "SELECT SEQUENCIAL_AGENCIA FROM KORVA_FIN.AGENCIA\n"
        " WHERE CODIGO_AGENCIA = :codigo_agencia AND CODIGO_BANCO = :codigo_banco"));
    agencia.ParamByName("codigo_agencia").SetAsString(DataSet->FieldByName("CODIGO_AGENCIA")->AsString());
    agencia.ParamByName("codigo_banco").SetAsFloat(DataSet->FieldByName("CODIGO_BANCO")->AsFloat());
    agencia.Open();
    DataSet->FieldByName("SEQUENCIAL_AGENCIA")->SetValue(agencia.IsEmpty() ? QVariant() : agencia.Fields(0)->Value());
    const QVariant especie = BuscaValor(QStringLiteral("korva_fin.especie_titulo"), QStringLiteral("sequencial_especie_titulo"),
                                        QStringLiteral("Codigo_Especie"), QString(),
                                        DataSet->FieldByName("CODIGO_ESPECIE")->AsString());
    DataSet->FieldByName("SEQUENCIAL_ESPECIE_TITULO")->SetValue(especie);
}

void TF_Recebimento_Titulo::b_detalhesClick(TObject *)
{
    if (!Q_Titulo_Aberto->Active() || Q_Titulo_Aberto->IsEmpty())
        return;
    CreateForm<TF_Titulo_Receber_Novo>(Application, F_Titulo_Receber_Novo);
    // Frees the title form on the way out, also when opening the query or the detail throws.
    struct LiberaLista {
        ~LiberaLista() { TComponent::Free(F_Titulo_Receber_Novo); F_Titulo_Receber_Novo = nullptr; }
    } libera;
    TQuery *q = F_Titulo_Receber_Novo->Q_Titulo_Receber;
    q->Close();
    q->ParamByName("EMPRESA").SetAsInteger(Q_Titulo_Aberto->FieldByName("CODIGO_EMPRESA")->AsInteger());
    q->ParamByName("CHAVE").SetAsFloat(Q_Titulo_Aberto->FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat());
    // All three states are asked for, so the title is found by its key whether it is open, settled
    // or overdue.
    q->ParamByName("ABERTO").SetAsString(QStringLiteral("S"));
    q->ParamByName("LIQUIDADO").SetAsString(QStringLiteral("S"));
    q->ParamByName("VENCIDO").SetAsString(QStringLiteral("S"));
    q->Open();
    // A drill-down is a consultation: nothing in the detail can be saved.
    TF_Titulo_Receber_Novo_Detalhe *detalhe = F_Titulo_Receber_Novo->F_Titulo_Receber_Novo_Detalhe;
    detalhe->B_Sair->SetEnabled(true);
    detalhe->ConsultaRegistro(q);
}

// Opens the settlement for a return, limited to one customer, and comes back when the form closes.
// The mode flags must be set before ShowModal, because FormShow reads them to skip its defaults
// and start the search.
void AbreRecebimentoDevolucao(TComponent *Assistente, double CodigoCliente, bool DevolucaoIntegral)
{
    QPointer<TF_Recebimento_Titulo> &f = F_Recebimento_Titulo;
    CreateForm<TF_Recebimento_Titulo>(Assistente, f);
    Libera<TF_Recebimento_Titulo> libera{f};
    f->devolucao = true;
    f->devolucao_integral = DevolucaoIntegral;
    // The usual list of local companies has no row for 0. Taking the text of the company filter
    // adds <Todas>, so the key 0 set below has something to show, and SqlTitulosDevolucao reads
    // that 0 as all local companies.
    f->Q_Local->SQL().SetText(f->Q_Empresa->SQL().Text());
    f->Q_Local->Open();
    f->DBLookupComboBox1->SetKeyValue(0);
    f->DBLookupComboBox3->SetKeyValue(0);
    f->DataBase->SetDate(Date());
    f->ComboBox1->SetItemIndex(2);
    // Must come before the customer code is filled in, because this handler empties Edit2 and its
    // label. It also makes the search button visible, which FormShow then presses.
    f->ComboBox1Change(f->ComboBox1);
    f->Edit2->SetText(QString::number(qint64(CodigoCliente)));
    const QVariant nome = BuscaValor(QStringLiteral("KORVA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("CODIGO_CLIENTE"), QString(), QString::number(qint64(CodigoCliente)));
    f->Label2->SetCaption(nome.isNull() ? QString() : nome.toString());
    // The filters are locked so the list stays with the customer of the return. The settlement
    // type remains open to choice.
    for (TControl *c : std::initializer_list<TControl *>{f->DBLookupComboBox1, f->DBLookupComboBox3, f->DataBase,
                                                         f->ComboBox1, f->Edit2, f->Edit_Mes, f->b_cliente})
        c->SetEnabled(false);
    f->ShowModal();
    f->devolucao = false;
}
