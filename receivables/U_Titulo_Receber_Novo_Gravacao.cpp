// The entry rules of a receivable title: how the list's row is written, the
// defaults of a new title, the origins an edited title may still take, the
// checks and derived fields before the row is posted, and the links and the
// due-date prorogation that follow in the same save.
//
// The rules run inside the detail form's save (its unit of work): a refusal
// shows its message and aborts silently, so the save rolls back whatever
// this post wrote and the detail stays in editing.

#include "receivables/U_Titulo_Receber_Novo.h"

#include "frame/U_KORVA.h"
#include "frame/U_KORVA_SQL.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "receivables/ConsultaReceber.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <memory>

using receber::Consulta;
using receber::Liga;

namespace {

// SQL comment that heads each statement built in this file. The server skips it, so it never
// changes a result, but it travels with the text and marks the statement wherever the SQL is
// logged. The literals joined to it start with a blank or a format blank to keep the two apart.
const QString PRG = QStringLiteral("/*PRG #4049*/");

// How a column of the title is written from the row's field.
enum TConversaoColuna {
    ccDireta,   // as it is
    ccData,     // without its time of day
    ccZero,     // null written as 0
    ccManual    // 1 for origin 'D', else 0, whatever the field holds
};

// One entry drives both statements of the update object: Nome is the column and, with a colon
// before it, the parameter filled from the dataset field of the same name. A new entry therefore
// reaches the INSERT, and the UPDATE too when Atualiza is set, with no other change in
// CriaAtualizacao.
struct TColunaTitulo {
    const char *Nome;
    TConversaoColuna Conversao;
    // False for DATA_BAIXA, ABATIMENTO, ID_CONTRATO, SEQUENCIAL_ROMANEIO and MANUAL: they are
    // stored when the row is inserted, and a later edit through the list leaves the stored value
    // as it is, even if the field in the dataset was changed.
    bool Atualiza;   // an update writes it too
};

// The columns the list writes, in the order of its statements.
const TColunaTitulo ColunasTitulo[] = {
    {"SEQUENCIAL_COBRANCA", ccDireta, true},
    {"SEQUENCIAL_NOTA_SAIDA", ccDireta, true},
    {"SEQUENCIAL_TRANSPORTADORA", ccDireta, true},
    {"CODIGO_EMPENHO", ccDireta, true},
    {"CODIGO_CLIENTE", ccDireta, true},
    {"SEQUENCIAL_ESPECIE_TITULO", ccDireta, true},
    {"CODIGO_TIPO_BAIXA", ccDireta, true},
    {"CODIGO_REPRESENTANTE", ccDireta, true},
    {"CODIGO_EMPRESA", ccDireta, true},
    {"SEQUENCIAL_TITULO_ANTERIOR", ccDireta, true},
    {"SEQUENCIAL_BORDERO", ccDireta, true},
    {"DATA_EMISSAO", ccData, true},
    {"DATA_VENCIMENTO_ORIGINAL", ccData, true},
    {"DATA_VENCIMENTO", ccData, true},
    {"VALOR", ccZero, true},
    {"NUMERO_TITULO", ccDireta, true},
    {"MULTA", ccZero, true},
    {"MORA_DIARIA", ccZero, true},
    {"DESCONTO", ccZero, true},
    {"DATA_DESCONTO", ccData, true},
    {"DATA_BAIXA", ccDireta, false},
    {"VALOR_RECEBIDO", ccZero, true},
    {"ORIGEM", ccDireta, true},
    {"JUSTIFICATIVA", ccDireta, true},
    {"USUARIO_BAIXA", ccDireta, true},
    {"COMISSAO", ccZero, true},
    {"TERMO_RESPONSABILIDADE", ccZero, true},
    {"USUARIO_REABERTURA", ccDireta, true},
    {"DATA_REABERTURA", ccDireta, true},
    {"DATA_COMISSAO", ccDireta, true},
    {"ABATIMENTO", ccZero, false},
    {"DESPESAS", ccZero, true},
    {"NUMERO_COBRANCA", ccZero, true},
    {"NUMERO_RECNO_DATAFLEX", ccDireta, true},
    {"CODIGO_REPRESENTANTE_BAIXA", ccDireta, true},
    {"SEQUENCIAL_AD", ccDireta, true},
    {"CODIGO_INDICE", ccDireta, true},
    {"CODIGO_BANCO", ccDireta, true},
    {"DATA_LUCRO_PERDA", ccData, true},
    {"CODIGO_INDICE_LUCRO_PERDA", ccDireta, true},
    {"VALOR_LUCRO_PERDA", ccZero, true},
    {"ID_CONTRATO", ccDireta, false},
    {"ID_ESPECIE_COBRANCA", ccDireta, true},
    {"CODIGO_EMPRESA_LOCAL", ccDireta, true},
    {"OBSERVACAO", ccDireta, true},
    {"CODIGO_CLIENTE_EMITENTE", ccDireta, true},
    {"CODIGO_OBJETO_CUSTO", ccDireta, true},
    {"SEQUENCIAL_CONTA_CORRENTE", ccDireta, true},
    {"SEQ_CONTA_CORRESPONDENTE", ccDireta, true},
    {"BANCO_CORRESPONDENTE", ccDireta, true},
    {"DATA_FECHAMENTO_CAMBIO", ccDireta, true},
    {"VALOR_FECHAMENTO_CAMBIO", ccZero, true},
    {"SEQUENCIAL_ROMANEIO", ccDireta, false},
    {"MANUAL", ccManual, false},
    {"CODIGO_CEDENTE", ccDireta, true},
};

// Builds the right-hand side for one column. VALOR gives COALESCE(:VALOR, 0), DATA_EMISSAO gives
// DATE_TRUNC over :DATA_EMISSAO and CODIGO_BANCO gives plain :CODIGO_BANCO. The same text serves
// the VALUES list and the SET list, so a column is converted alike on insert and on update.
QString Expressao(const TColunaTitulo &c)
{
    const QString campo = QStringLiteral(":") + QString::fromLatin1(c.Nome);
    switch (c.Conversao) {
    case ccData:
        // The CAST gives the parameter a type even when it is null, and a null date stays null. A
        // value of 14:30 on the 10th is stored as 00:00 on the 10th.
        return QStringLiteral("DATE_TRUNC('day', CAST(%1 AS TIMESTAMP))").arg(campo);
    case ccZero:
        return QStringLiteral("COALESCE(%1, 0)").arg(campo);
    case ccManual:
        // Reads the parameter of ORIGEM instead of its own field, so what is stored follows the
        // origin in the posted row.
        return QStringLiteral("CASE WHEN :ORIGEM = 'D' THEN 1 ELSE 0 END");
    case ccDireta:
        break;
    }
    return campo;
}

// A missing field, a null and a text of blanks all count as empty, so callers may pass the result
// of FindField without testing it first.
bool Vazio(TField *f)
{
    return !f || f->IsNull() || f->AsString().trimmed().isEmpty();
}

// Codes use 0 as well as null for "none". The comparison is made on the text, so it works whatever
// type the field has.
bool CodigoPreenchido(TField *f)
{
    return !Vazio(f) && f->AsString().trimmed() != QLatin1String("0");
}

// Shows the refusal and abandons the post without a further message.
[[noreturn]] void Recusa(const QString &Mensagem, TMsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    // Abort leaves by exception. That keeps the noreturn promise and unwinds out of the
    // before-post handler, so the row is not posted.
    Abort();
}

// Reads one configuration column as trimmed text. Callers turn it into a number with toInt, which
// gives 0 for an empty or non-numeric text, so an unset option counts as off.
QString Configuracao(const char *coluna)
{
    return LeConfiguracao(QString::fromLatin1(coluna)).toString().trimmed();
}

} // namespace

Currency ArredondaValor(int Casas, Currency Valor)
{
    if (Casas >= 4)
        return Valor;
    // The weight of the last kept decimal in raw units: for Casas = 2 the loop multiplies twice
    // and gives 100.
    std::int64_t passo = 1;
    for (int i = Casas; i < 4; ++i)
        passo *= 10;
    const std::int64_t bruto = Valor.Raw();
    std::int64_t inteiro = bruto / passo;
    const std::int64_t resto = bruto % passo;
    // Twice the remainder is compared with the step, which avoids a division. For 1.2350 the raw
    // value is 12350, inteiro is 123, resto is 50 and dobro is 100, equal to the step: an exact
    // half, and 123 is odd, so it moves to 124.
    const std::int64_t dobro = 2 * (resto < 0 ? -resto : resto);
    // Division and remainder truncate toward zero, so a negative value must be moved by -1 to
    // round away from zero: -1.2350 goes from -123 to -124. The sign comes from bruto because
    // inteiro may already be 0.
    const int sinal = bruto < 0 ? -1 : 1;
    if (dobro > passo || (dobro == passo && (inteiro % 2) != 0))
        inteiro += sinal;
    return Currency::FromRaw(inteiro * passo);
}

// Generates the list's three statements from ColunasTitulo and attaches them to the dataset.
// Columns and values are collected in the same pass, so their positions in the INSERT always
// agree.
void TF_Titulo_Receber_Novo::CriaAtualizacao()
{
    Upd_Titulo_Receber = new TUpdateSQL(QStringLiteral("Upd_Titulo_Receber"));
    QStringList colunas, valores, atribuicoes;
    for (const TColunaTitulo &c : ColunasTitulo) {
        colunas << QString::fromLatin1(c.Nome);
        valores << Expressao(c);
        if (c.Atualiza)
            atribuicoes << QStringLiteral("       %1 = %2").arg(QString::fromLatin1(c.Nome), Expressao(c));
    }
    // The key is not in the table of columns: it is written from CHAVE here and appears in no SET
    // list, so an update cannot change it. The several-argument form of arg replaces all the marks
    // in one pass.
    Upd_Titulo_Receber->InsertSQL().SetText(
        QStringLiteral("%1 INSERT INTO KORVA_FIN.TITULO_RECEBER\n  (SEQUENCIAL_TITULO_RECEBER, %2)\nVALUES\n  (:CHAVE, %3)")
            .arg(PRG, colunas.join(QStringLiteral(",\n   ")), valores.join(QStringLiteral(",\n   "))));
    // The OLD_ prefix asks the update object for the field's value before the edit, so the row is
    // found by the key it was read with.
    Upd_Titulo_Receber->ModifySQL().SetText(
        QStringLiteral("%1 UPDATE KORVA_FIN.TITULO_RECEBER SET\n%2\n WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE")
            .arg(PRG, atribuicoes.join(QStringLiteral(",\n"))));
    Upd_Titulo_Receber->DeleteSQL().SetText(
        QStringLiteral("%1 DELETE FROM KORVA_FIN.TITULO_RECEBER\n WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_CHAVE").arg(PRG));
    Upd_Titulo_Receber->SetDataSet(Q_Titulo_Receber);
    Q_Titulo_Receber->SetUpdateObject(Upd_Titulo_Receber);
}

// The detail form when it is the one editing the row: its members take
// part in the rules only then.
TF_Titulo_Receber_Novo_Detalhe *TF_Titulo_Receber_Novo::DetalheDe(TDataSet *d) const
{
    // The global form can exist while a different dataset is being posted, and its controls then
    // show another row. Comparing MainTable with the dataset prevents mixing them, and callers
    // must be ready for null.
    TF_Titulo_Receber_Novo_Detalhe *det = F_Titulo_Receber_Novo_Detalhe;
    return det && det->MainTable == d ? det : nullptr;
}

// ---------------------------------------------------------------- after insert

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterInsert(TDataSet *d)
{
    // A default refused (the company the user may not use) or a failed
    // read leaves no half-made title in the list: the insert is dropped.
    try {
        // The same number goes into CHAVE, which the statements bind, and into
        // SEQUENCIAL_TITULO_RECEBER, the name of the table's key. It is taken at insert time, so
        // the title has its key before it is saved, and a cancelled insert does not give the
        // number back.
        const double chave = ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_RECEBER"));
        d->FieldByName("CHAVE")->SetAsFloat(chave);
        d->FieldByName("SEQUENCIAL_TITULO_RECEBER")->SetAsFloat(chave);
        // An empty lookup converts to 0, which means no company was chosen in the list; the
        // current company is used then.
        const int escolhida = DBLookupComboBox1->KeyValue().toInt();
        const QVariant empresa = escolhida != 0 ? QVariant(escolhida) : EmpresaAtual();
        d->FieldByName("CODIGO_EMPRESA")->SetValue(empresa);
        d->FieldByName("CODIGO_EMPRESA_LOCAL")->SetValue(empresa);
        // Writing fields from code moves no focus, so the exit handler is called by hand, after
        // the company fields are filled. An exception it raises reaches the catch below and drops
        // the insert. It is skipped when the title comes from an invoice, an instalment plan or a
        // supplier advance.
        if (!Contextos.NotaSaida && !Contextos.Parcelamento && !AdiantamentoFornecedorDetalhe)
            if (TF_Titulo_Receber_Novo_Detalhe *det = DetalheDe(d))
                det->DBEdit11Exit(det->DBEdit11);
        d->FieldByName("ORIGEM")->SetAsString(QStringLiteral("D"));
        // Agrees with origin 'D' just set. The before-post rules derive it again on insert,
        // because the user may change the origin meanwhile.
        d->FieldByName("MANUAL")->SetAsInteger(1);
        d->FieldByName("SITUACAO_APROVACAO")->SetAsString(QStringLiteral("P"));
        d->FieldByName("DESCRICAO_SITUACAO_APROVACAO")->SetAsString(QStringLiteral("Pendente"));
        d->FieldByName("CODIGO_INDICE")
            ->SetValue(BuscaValor(QStringLiteral("KORVA_FIS.EMPRESA"), QStringLiteral("CODIGO_INDICE"),
                                  QStringLiteral("CODIGO_EMPRESA"), QString(), empresa));
        d->FieldByName("DATA_EMISSAO")->SetAsDateTime(Date());
        // Proposes the species with the highest code; if several rows share that code, the one
        // with the lowest sequential is taken. Only the code and the description are filled here:
        // SEQUENCIAL_ESPECIE_TITULO, the column actually stored, is looked up from the code before
        // the post. With an empty table the title starts without a species.
        auto especie = Consulta(PRG + QStringLiteral(
            " SELECT E.CODIGO_ESPECIE, E.DESCRICAO FROM KORVA_FIN.ESPECIE_TITULO E\n"
            "  WHERE E.CODIGO_ESPECIE = (SELECT MAX(CODIGO_ESPECIE) FROM KORVA_FIN.ESPECIE_TITULO)\n"
            "  ORDER BY E.SEQUENCIAL_ESPECIE_TITULO"));
        especie->Open();
        if (!especie->IsEmpty()) {
            d->FieldByName("CODIGO_ESPECIE")->SetAsString(especie->FieldByName("CODIGO_ESPECIE")->AsString());
            d->FieldByName("DESCRICAO_ESPECIE_TITULO")->SetAsString(especie->FieldByName("DESCRICAO")->AsString());
        }
        d->FieldByName("VALOR_FECHAMENTO_CAMBIO")->SetAsInteger(0);
        // The currency sign of the national index named in the configuration. The field stays
        // unset when no index matches.
        auto cifra = Consulta(PRG + QStringLiteral(
            " SELECT I.CIFRA FROM KORVA_FIN.INDICE I\n"
            "  INNER JOIN KORVA.CONFIG_KORVA C ON C.MOEDA_NACIONAL = I.CODIGO_INDICE"));
        cifra->Open();
        if (!cifra->IsEmpty())
            d->FieldByName("CIFRA_MOEDA_NACIONAL")->SetAsString(cifra->FieldByName("CIFRA")->AsString());
        d->FieldByName("NUMERO_TITULO_BANCO")->SetAsString(QStringLiteral("."));
    } catch (...) {
        // Cancel applies only while the row is still being inserted, as a handler called above may
        // already have left that state. The exception is thrown again, so the caller learns that
        // no title was created.
        if (d->State() == dsInsert)
            d->Cancel();
        throw;
    }
}

// ---------------------------------------------------------------- after edit

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterEdit(TDataSet *d)
{
    // Without the detail form there is no radio group to adjust, and the edit goes on as it is.
    if (!F_Titulo_Receber_Novo_Detalhe)
        return;
    TDBRadioGroup *origens = F_Titulo_Receber_Novo_Detalhe->AdrockDBRadioGroup1;
    const int itens = int(origens->Items().size());
    // The index is tested against the number of items, so a group with fewer options is left alone
    // instead of being addressed out of range.
    auto desliga = [&](int i) {
        if (i < itens)
            origens->SetItemEnabled(i, false);
    };
    // A title of origin 'F' loses options 0 and 1 as well, and option 6 when UTILIZA_ACADEMICO is
    // 1. Options 2 to 5 are switched off below for any title being edited, whatever its origin.
    if (F_Titulo_Receber_Novo_Detalhe->Visible() && d->FieldByName("ORIGEM")->AsString() == QLatin1String("F")) {
        desliga(0);
        desliga(1);
        if (Configuracao("UTILIZA_ACADEMICO").toInt() == 1)
            desliga(6);
    }
    for (int i : {2, 3, 4, 5})
        desliga(i);
}

// ---------------------------------------------------------------- before post

bool TF_Titulo_Receber_Novo::MarcaAlterada(TDataSet *d) const
{
    // Tells whether the post carries a changed CHECK mark, by comparing the field with its value
    // before the edit. A mark that is null now counts as unchanged; one that was null before and
    // has a value now counts as changed.
    TField *marca = d->FindField(QStringLiteral("CHECK"));
    if (!marca || marca->IsNull())
        return false;
    const TDataSet::CellView antes = d->ReadOldCell(marca);
    // A null byte array stands for an old null, which isNull tells apart from an old empty text.
    // The current value is turned into UTF-8 so that both sides are compared as bytes.
    const QByteArray velho = antes.Null ? QByteArray() : QByteArray(antes.Data, antes.Length);
    return velho.isNull() || marca->AsString().toUtf8() != velho;
}

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberBeforePost(TDataSet *d)
{
    // Marking rows in the list also posts them, and such a post must not run the entry rules or
    // show their messages. AfterPost clears vSelecao, so the flag covers a single post.
    if (MarcaAlterada(d) || vSelecao)
        return;
    TF_Titulo_Receber_Novo_Detalhe *det = DetalheDe(d);
    const bool inserindo = d->State() == dsInsert;
    auto campo = [d](const char *nome) { return d->FieldByName(QString::fromLatin1(nome)); };
    const QString origem = campo("ORIGEM")->AsString();
    // Needs the detail form as well as the unified plan. A post without the form goes through the
    // group check with the "empenho" wording and skips the account rules of step 7.
    const bool unificado = det && det->plano_contas_unificado == 1;

    // 1
    if (inserindo)
        campo("MANUAL")->SetAsInteger(origem == QLatin1String("D") ? 1 : 0);
    // 2
    campo("SEQUENCIAL_ESPECIE_TITULO")
        ->SetValue(BuscaValor(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), QStringLiteral("sequencial_especie_titulo"),
                              QStringLiteral("Codigo_especie"), QString(), campo("CODIGO_ESPECIE")->Value()));
    // 3
    if (det) {
        det->Q_Parametro->Close();
        det->Q_Parametro->SQL().SetText(PRG + QStringLiteral(
            " SELECT * FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :codigo_empresa"));
        TParam &p = det->Q_Parametro->ParamByName(QStringLiteral("codigo_empresa"));
        // The company is read from the control, not from the field. An empty text becomes a null
        // parameter, which equals no CODIGO_EMPRESA, so the parameters come back empty and the
        // cost object is not demanded.
        const QString empresa = det->DBEdit30->Text().trimmed();
        if (empresa.isEmpty())
            p.Clear();
        else
            p.SetAsUntypedText(empresa);
        det->Q_Parametro->Open();
    }
    const bool objetoObrigatorio = det && !det->Q_Parametro->IsEmpty() &&
                                   det->Q_Parametro->FieldByName("OBRIGATORIO_OBJETO_CUSTO")->AsInteger() == 1;
    // Judged by the detail's control when the form is editing this row, and by the field
    // otherwise.
    const bool semObjeto = det ? det->DBEdit15->Text().trimmed().isEmpty() : Vazio(campo("CODIGO_OBJETO_CUSTO"));
    // 4
    if (inserindo && !Contextos.Faturamento && origem == QLatin1String("F"))
        Recusa(QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!"), mtInformation);
    // 5
    {
        // The title is described by the client's name, or by the empenho's description when there
        // is no client. A lookup without a result converts to an empty text, which replaces any
        // earlier description.
        QVariant descricao;
        if (!Vazio(campo("CODIGO_CLIENTE")))
            descricao = BuscaValor(QStringLiteral("KORVA_FIN.Cliente"), QStringLiteral("Razao_Social"),
                                   QStringLiteral("Codigo_Cliente"), QString(), campo("CODIGO_CLIENTE")->Value());
        else
            descricao = BuscaValor(QStringLiteral("KORVA_GER.EMPENHO"), QStringLiteral("Descricao"),
                                   QStringLiteral("Codigo_Empenho"), QString(), campo("CODIGO_EMPENHO")->Value());
        campo("DESCRICAO_TITULO")->SetAsString(descricao.toString());
    }
    // 6
    {
        // COUNT returns one row even when nothing matches, so QTDE can be read without testing for
        // an empty result. A title whose empenho is missing, has no group or belongs to a group of
        // another type gives 0 and is refused.
        auto grupo = Consulta(PRG + QStringLiteral(
            " SELECT COUNT(*) QTDE FROM KORVA_GER.EMPENHO E\n"
            " INNER JOIN KORVA_GER.GRUPO_EMPENHO G ON G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
            " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND G.TIPO IN ('R', 'I')"));
        Liga(grupo.get(), "codigo_empenho", campo("CODIGO_EMPENHO"));
        grupo->Open();
        if (grupo->FieldByName("QTDE")->AsInteger() == 0)
            Recusa(unificado ? QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou "
                                              "'Não Operacionais' !")
                             : QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou "
                                              "'Não Operacionais' !"),
                   mtError);
    }
    // 7
    if (unificado) {
        // Runs before Q_ContaContabil is read, and the rules below use that query's current row.
        // If it is closed or empty, linha is false and the two cost object rules are skipped,
        // while the validity check further down still applies.
        det->verifica_conta_contabil(campo("CODIGO_EMPENHO")->AsFloat());
        TQuery *conta = det->Q_ContaContabil.get();
        const bool linha = conta->Active() && !conta->IsEmpty();
        if (linha && conta->FieldByName("POSSUI_OBJETO_CUSTO")->AsInteger() >= 1) {
            // Gives an insert without a cost object its own message. The count that follows does
            // not look at the company's parameter: for an account that takes cost objects, a null
            // code matches no row and is refused on an edit too.
            if (inserindo && objetoObrigatorio && semObjeto)
                Recusa(QStringLiteral("Objeto de Custo Obrigatório"), mtError);
            auto objeto = Consulta(PRG + QStringLiteral(
                " SELECT COUNT(*) QTDE FROM KORVA_GER.OBJETO_CUSTO O\n"
                " INNER JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                " WHERE O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo AND O.ATIVO = 1\n"
                "   AND C.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil"));
            Liga(objeto.get(), "codigo_objeto_custo", campo("CODIGO_OBJETO_CUSTO"));
            Liga(objeto.get(), "codigo_conta_contabil", conta->FieldByName("CODIGO_CONTA_CONTABIL"));
            objeto->Open();
            if (objeto->FieldByName("QTDE")->AsInteger() == 0)
                Recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de "
                                      "Rateio! "),
                       mtError);
        }
        // An account without cost centres cannot keep a cost object, so the field is emptied
        // rather than refused. This comes after the permission check above, which still sees the
        // code as entered.
        if (linha && conta->FieldByName("POSSUI_CENTRO_CUSTO")->AsInteger() == 0 &&
            !Vazio(campo("CODIGO_OBJETO_CUSTO")))
            campo("CODIGO_OBJETO_CUSTO")->Clear();
        if (!campo("CODIGO_EMPENHO")->IsNull()) {
            // The account must be active, marked for the financial module, without child accounts,
            // and owned by the title's company or by a company that has the title's company as a
            // branch. If company 1 has branch 3, a title of company 3 may use an account of
            // company 1.
            auto valida = Consulta(PRG + QStringLiteral(
                " SELECT COUNT(*) QTDE FROM KORVA_GER.EMPENHO E\n"
                " INNER JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
                " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                "   AND (CC.CODIGO_EMPRESA = :codigo_empresa\n"
                "        OR CC.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F\n"
                "                                  WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))\n"
                "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"));
            Liga(valida.get(), "codigo_empenho", campo("CODIGO_EMPENHO"));
            Liga(valida.get(), "codigo_empresa", campo("CODIGO_EMPRESA"));
            valida->Open();
            if (valida->FieldByName("QTDE")->AsInteger() == 0)
                Recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                      "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "),
                       mtError);
        }
    } else if (inserindo && objetoObrigatorio && semObjeto) {
        // 8
        Recusa(QStringLiteral("Objeto de Custo Obrigatório"), mtError);
    }
    // 9
    campo("TIPO_COBRANCA")
        ->SetValue(BuscaValor(QStringLiteral("KORVA_FIN.ESPECIE_COBRANCA"), QStringLiteral("tipo"),
                              QStringLiteral("id_especie_cobranca"), QString(), campo("ID_ESPECIE_COBRANCA")->Value()));
    if (det) {
        // 10
        det->ValidaContaCorrente();
        // 11
        det->Panel8->SetVisible(!campo("SEQ_CONTA_CORRESPONDENTE")->IsNull());
    }
    // 12, 13
    {
        // The title's own link decides which advance is checked. When there is no link,
        // id_adiantamento_fornecedor keeps the value it already had, so an advance set beforehand
        // is still checked for a title not linked yet; with 0 in it, the query normally finds no
        // advance and the limit is not applied.
        const QVariant adiantamento =
            BuscaValor(QStringLiteral("KORVA_FIN.ADIANTAMENTO_RESARCIMENTO"), QStringLiteral("id_adiantamento_fornecedor"),
                       QStringLiteral("sequencial_titulo_receber"), QString(), campo("CHAVE")->Value());
        if (adiantamento.isValid() && !adiantamento.isNull())
            id_adiantamento_fornecedor = adiantamento.toDouble();
        auto q = Consulta(PRG + QStringLiteral(
            " SELECT AF.DATA_CRIACAO, AF.VALOR_ADIANTAMENTO,\n"
            "        ROUND(COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V\n"
            "                         WHERE V.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR), 0), 2) VALOR_PAGO,\n"
            "        ROUND(COALESCE((SELECT SUM(T.VALOR) FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO R\n"
            "                         INNER JOIN KORVA_FIN.TITULO_RECEBER T\n"
            "                            ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
            "                         WHERE R.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR\n"
            "                           AND R.SEQUENCIAL_TITULO_RECEBER <> :chave), 0), 2) TOTAL_TITULO\n"
            "   FROM KORVA_FIN.ADIANTAMENTO_FORNECEDOR AF\n"
            "  WHERE AF.ID_ADIANTAMENTO_FORNECEDOR = :id_adiantamento_fornecedor"));
        // This title is left out of the sum of the others because its amount is added from the row
        // being posted. Otherwise an edit would count it twice, once with the stored amount and
        // once with the new one.
        Liga(q.get(), "chave", campo("CHAVE"));
        // Format 'f' without decimals writes all the digits: 12345678 goes as 12345678, where the
        // default format of a double would give 1.23457e+07.
        q->ParamByName(QStringLiteral("id_adiantamento_fornecedor")).SetAsUntypedText(
            QString::number(id_adiantamento_fornecedor, 'f', 0));
        q->Open();
        if (!q->IsEmpty()) {
            const Currency valor = campo("VALOR")->AsCurrency();
            const Currency pago = ArredondaValor(2, q->FieldByName("VALOR_PAGO")->AsCurrency());
            const Currency outros = ArredondaValor(2, q->FieldByName("TOTAL_TITULO")->AsCurrency());
            const Currency total = ArredondaValor(2, pago + outros);
            const Currency limite = q->FieldByName("VALOR_ADIANTAMENTO")->AsCurrency();
            // Paid amount, other titles and this title together may reach the advance but not pass
            // it. With an advance of 1000.00, 300.00 paid and 500.00 in other titles, a title of
            // 200.00 gives 1000.00 and passes, while 250.00 gives 1050.00 and is refused.
            if (ArredondaValor(2, valor + total) > ArredondaValor(2, limite)) {
                QString texto = telaAdiantamentoFornecedor != 1
                                    ? QStringLiteral("Este título pertence a um Adiantamento de Fornecedores do dia ") +
                                          q->FieldByName("DATA_CRIACAO")->AsString() +
                                          QStringLiteral(".A somatória dos ressarcimentos: ")
                                    : QStringLiteral("A somatória dos ressarcimentos: ");
                // The sum shown leaves out the paid amount, which has its own place in the text.
                // In a refusal with 250.00 here, 500.00 in others and 300.00 paid, the user reads
                // 750.00 and 300.00.
                texto += FormatCurr(QStringLiteral("####0.00"), valor + outros) +
                         QStringLiteral(" com valor compensado :") + FormatCurr(QStringLiteral("####0.00"), pago) +
                         QStringLiteral(", ultrapassa o valor do adiantamento:") +
                         FormatCurr(QStringLiteral("####0.00"), limite) + QStringLiteral(". Por Favor, verifique!");
                ShowMessage(texto);
                Abort();
            }
        }
    }
    // 14
    {
        struct TEntidade {
            const char *Codigo, *Nome, *Tabela, *Chave, *Texto;
        };
        // Each entry pairs a code with the name shown beside it and with the table that leads to
        // its id_entidade. The messages carry accents and are read as UTF-8, unlike the plain
        // ASCII column names.
        const TEntidade entidades[] = {
            {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "KORVA_FIN.Cliente", "codigo_cliente",
             "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
            {"CODIGO_CLIENTE_EMITENTE", "EMITENTE", "KORVA_FIN.Cliente", "codigo_cliente",
             "Atenção! Esse Emitente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
            {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", "KORVA_FIN.REPRESENTANTE", "codigo_representante",
             "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        };
        for (const TEntidade &e : entidades) {
            TField *codigo = campo(e.Codigo);
            TField *nome = d->FindField(QString::fromLatin1(e.Nome));
            // An entity is checked only when its code is neither empty nor 0 and its name is
            // filled. The name comes from FindField, so a dataset without that field skips the
            // check.
            if (!CodigoPreenchido(codigo) || Vazio(nome))
                continue;
            const QVariant entidade = BuscaValor(QString::fromLatin1(e.Tabela), QStringLiteral("id_entidade"),
                                                 QString::fromLatin1(e.Chave), QString(), codigo->Value());
            if (EntidadeAtiva(entidade.toDouble()) == 0)
                Recusa(QString::fromUtf8(e.Texto), mtError);
        }
    }
    // 15
    if (!ValidaDataEmissao(d))
        Abort();
    // 16
    if (origem != QLatin1String("F")) {
        // Titles of other origins take their creator and creation date as approver and approval
        // date. Only empty fields are filled, so an approval already recorded is kept.
        if (Vazio(campo("USUARIO_APROVA")) && !Vazio(campo("USUARIO_CRIACAO")))
            campo("USUARIO_APROVA")->SetAsString(campo("USUARIO_CRIACAO")->AsString());
        if (campo("DATA_APROVA")->IsNull() && !campo("DATA_CRIACAO")->IsNull())
            campo("DATA_APROVA")->SetValue(campo("DATA_CRIACAO")->Value());
    }
}

// Accepts an issue date from today back to the configured number of days, both ends included: with
// 5 days and today the 20th, the 15th to the 20th pass. Titles for which habilitarDataEmissao
// returns false are not checked. It returns false after showing the allowed range, and the caller
// must then abort.
bool TF_Titulo_Receber_Novo::ValidaDataEmissao(TDataSet *dataSet)
{
    if (!habilitarDataEmissao(dataSet))
        return true;
    const TDateTime hoje = Date();
    const TDateTime limite = IncDay(hoje, -DiasEmissaoTituloAvulso());
    // The time of day is dropped, otherwise a date of today carrying an hour would compare as
    // later than today.
    const TDateTime emissao = dataSet->FieldByName("DATA_EMISSAO")->AsDateTime().DateOnly();
    if (!dataSet->FieldByName("DATA_EMISSAO")->IsNull() && emissao <= hoje && emissao >= limite) {
        if (F_Titulo_Receber_Novo_Detalhe) {
            // Once the date is accepted, the control is locked and greyed, so it cannot be changed
            // in the form after this check.
            F_Titulo_Receber_Novo_Detalhe->AdrockDBDateTimeEdit1->SetReadOnly(true);
            F_Titulo_Receber_Novo_Detalhe->AdrockDBDateTimeEdit1->SetColor(clBtnFace);
        }
        return true;
    }
    Application->MessageBox(QStringLiteral("Data de Emissão não permitida!\r Informe uma data entre ") +
                                 DateToStr(limite) + QStringLiteral(" e ") + DateToStr(hoje),
                             QStringLiteral("Atenção"), MB_ICONWARNING);
    return false;
}

// ---------------------------------------------------------------- after post

void TF_Titulo_Receber_Novo::Q_Titulo_ReceberAfterPost(TDataSet *d)
{
    // Ends a selection post: the flag is consumed here and nothing is prorogued or linked. The
    // next post runs the rules again.
    if (vSelecao) {
        vSelecao = false;
        return;
    }
    // 1
    id_adiantamento_fornecedor = 0;
    // 7 first: a prorogued due date is posted again, and that post runs the
    // rules once more and writes the links with the final row; the links
    // are written once, by the post that finds the date unchanged.
    {
        auto q = Consulta(PRG + QStringLiteral(
            " SELECT KORVA_FIN.PKG_FINANCEIRO.VENCIMENTO_PRORROGADO(:codigo_empresa, :data_vencimento) DATA"));
        Liga(q.get(), "codigo_empresa", d->FieldByName("CODIGO_EMPRESA_LOCAL"));
        TField *vencimento = d->FieldByName("DATA_VENCIMENTO");
        if (vencimento->IsNull())
            q->ParamByName(QStringLiteral("data_vencimento")).Clear();
        else
            q->ParamByName(QStringLiteral("data_vencimento")).SetAsDateTime(vencimento->AsDateTime());
        q->Open();
        TField *prorrogado = q->FieldByName("DATA");
        // Days are compared without their time, so a difference in hours alone does not cause a
        // second post. A null answer leaves the due date alone.
        if (!prorrogado->IsNull() &&
            (vencimento->IsNull() || prorrogado->AsDateTime().DateOnly() != vencimento->AsDateTime().DateOnly())) {
            // The first post has left the row in browse state, where fields cannot be written, so
            // it is put in edit again.
            if (d->State() == dsBrowse)
                d->Edit();
            d->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(prorrogado->AsDateTime());
            // Calls this handler again from inside itself. If the 8th is moved to the 10th, the
            // nested post asks about the 10th and, getting the 10th back, goes on to the links.
            // The recursion ends only because a date already moved is returned unchanged. The
            // return that follows keeps the outer call from linking a second time.
            d->Post();
            return;
        }
    }
    // 2-4
    GravaVinculos(d);
    // 5
    if (Configuracao("UTILIZA_REPLICACAO_DADOS").toInt() == 1 && !d->FieldByName("CODIGO_EMPRESA")->IsNull() &&
        F_Titulo_Receber_Novo_Detalhe) {
        F_Titulo_Receber_Novo_Detalhe->DBEdit30->SetReadOnly(true);
        F_Titulo_Receber_Novo_Detalhe->DBEdit30->SetColor(clBtnFace);
        F_Titulo_Receber_Novo_Detalhe->b_empresa->SetEnabled(false);
    }
    // 6
    if (F_Titulo_Receber_Novo_Detalhe) {
        // Keeps the bank and the account just posted, as the detail form's record of the last
        // saved values.
        F_Titulo_Receber_Novo_Detalhe->old_banco = d->FieldByName("CODIGO_BANCO")->AsFloat();
        F_Titulo_Receber_Novo_Detalhe->old_conta = d->FieldByName("SEQUENCIAL_CONTA_CORRENTE")->AsFloat();
    }
}

// Links the posted title to the invoice or transport document it was opened from. The flag avulsa
// chooses between the two kinds of invoice, so at most one of them applies, while the transport
// link is independent and may come with either. AfterPost calls it only once the due date is
// settled.
void TF_Titulo_Receber_Novo::GravaVinculos(TDataSet *d)
{
    const bool nota = Contextos.NotaSaida && !avulsa;
    const bool notaAvulsa = Contextos.NotaAvulsa && avulsa;
    const bool transporte = cte && id_cte > 0;
    if (!nota && !notaAvulsa && !transporte)
        return;
    // The link needs the title's row: it is written now, in the save's
    // transaction, and the save finds nothing more to send.
    d->ApplyUpdates();
    if (nota) {
        // The link is made by the database function itself; opening the query runs it, and the
        // returned value is not read. The last argument is 0 here and 1 for the avulsa invoice,
        // which also has no order to pass.
        auto q = Consulta(PRG + QStringLiteral(
            " SELECT KORVA_FIN.PKG_TITULO_RECEBER.VINCULA_TITULO_NOTA(:titulo, :pedido, :nota, 0)"));
        Liga(q.get(), "titulo", d->FieldByName("CHAVE"));
        q->ParamByName(QStringLiteral("pedido")).SetAsFloat(Contextos.NotaSaida->SEQUENCIAL_PEDIDO);
        q->ParamByName(QStringLiteral("nota")).SetAsFloat(Contextos.NotaSaida->SEQUENCIAL_NOTA_SAIDA);
        q->Open();
    }
    if (notaAvulsa) {
        auto q = Consulta(PRG + QStringLiteral(
            " SELECT KORVA_FIN.PKG_TITULO_RECEBER.VINCULA_TITULO_NOTA(:titulo, NULL, :nota, 1)"));
        Liga(q.get(), "titulo", d->FieldByName("CHAVE"));
        q->ParamByName(QStringLiteral("nota")).SetAsFloat(*Contextos.NotaAvulsa);
        q->Open();
    }
    if (transporte) {
        auto q = Consulta(PRG + QStringLiteral(
            " SELECT KORVA_FIN.PKG_TITULO_RECEBER.VINCULA_TITULO_CTE(:titulo, :id_cte)"));
        Liga(q.get(), "titulo", d->FieldByName("CHAVE"));
        q->ParamByName(QStringLiteral("id_cte")).SetAsFloat(id_cte);
        q->Open();
    }
}

// Reopens the list on one title. The query is closed first so that the new parameters take effect,
// and the others get fixed values: EMPRESA 0 and 'S' in the three situation flags, whatever the
// list was filtered by before.
void TF_Titulo_Receber_Novo::AbreNaChave(double Chave)
{
    TQuery *Q = Q_Titulo_Receber;
    Q->Close();
    Q->ParamByName("EMPRESA").SetAsInteger(0);
    Q->ParamByName("CHAVE").SetAsFloat(Chave);
    Q->ParamByName("ABERTO").SetAsString(QStringLiteral("S"));
    Q->ParamByName("LIQUIDADO").SetAsString(QStringLiteral("S"));
    Q->ParamByName("VENCIDO").SetAsString(QStringLiteral("S"));
    Q->Open();
}

// ---------------------------------------------------------------- invoice links

void TF_Titulo_Receber_Novo::RelacionaTitulosNota(double SequencialNotaSaida, double SequencialPedido, int Chave)
{
    // Written as a negation so that zero, negative numbers and NaN all leave before a transaction
    // is opened.
    if (!(SequencialNotaSaida > 0))
        return;
    TDatabase *db = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    // Opens its own unit of work, unlike GravaVinculos, which runs within the save of the detail.
    // Commit is reached only when the function has run without an exception.
    TUnitOfWork unidade(db);
    auto q = Consulta(PRG + QStringLiteral(
        " SELECT KORVA_FIN.PKG_TITULO_RECEBER.RELACIONA_TITULOS_NOTA(:nota, :pedido, :chave)"));
    q->ParamByName(QStringLiteral("nota")).SetAsFloat(SequencialNotaSaida);
    // An order number of 0 means there is no order and is sent as null, so the function does not
    // receive 0 as if it were a key.
    if (SequencialPedido == 0)
        q->ParamByName(QStringLiteral("pedido")).Clear();
    else
        q->ParamByName(QStringLiteral("pedido")).SetAsFloat(SequencialPedido);
    q->ParamByName(QStringLiteral("chave")).SetAsInteger(Chave);
    q->Open();
    unidade.Commit();
}
