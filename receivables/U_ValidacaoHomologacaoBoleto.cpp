/*
 * Checks whether the settings printed on a bank slip still match those stored when its pair of
 * account and charge kind was approved. The settings are joined into one text key in a fixed
 * order; an approved pair has that key compared part by part with the stored one, each difference
 * becoming a database row, while a pair not yet approved has its stored key replaced and a history
 * row added. The pair under check lives in one global record that the helpers read, so it must be
 * filled before they run. Separate functions tell whether divergence rows exist and print them.
 */
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include "frame/U_KORVA.h"
#include "frame/U_KORVA_Sessao.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "receivables/U_Rel_DivergenciaHomologacao.h"

#include <memory>

// Holds data only while VerificaHomologacaoBoleto runs, which resets it on entry to a check and
// again on leaving. RegistraDivergencia and GravaChaveBoleto take the pair and the title from
// here, not from parameters, so a second check started inside the first would wipe the values the
// first still needs.
THomologacaoBoleto HomologacaoAtual;

namespace {

// Used for the queries and for the unit of work alike: both must name the same database, or the
// statements would fall outside the unit that commits them.
const QString kBanco = QStringLiteral("Data_Base");

// The first three origins are data sets read by column name. The other three arrive as finished
// text in TFontesChaveBoleto, which is why their table rows have an empty column.
enum class Fonte { Titulo, Financeiro, Parametros, Observacao, Posto, Agencia };

// One position of the key. Stored keys carry no field names, so the position in kPartes is all
// that links a value to its label: moving, adding or removing a row makes keys already stored
// under version 1 diverge or be reported under the wrong label.
struct ParteChave {
    const char *Rotulo;
    Fonte Origem;
    const char *Coluna;
};

// The key of version 1, part by part. The six agency parts are one value of
// the generation, written once at the first of them.
const ParteChave kPartes[PartesChaveBoleto] = {
    {"Número Documento", Fonte::Titulo, "NUMERO_DOCUMENTO_BOLETO"},
    {"Impressão Vencimento", Fonte::Titulo, "IMPRESSAO_VENCIMENTO_FAT"},
    {"Complemento Cedente", Fonte::Titulo, "COMPLEMENTO_CEDENTE"},
    {"Valor Mínimo Boleto", Fonte::Titulo, "VALOR_MINIMO_BOLETO"},
    {"Não Imprimir/Enviar Boleto no Faturamento", Fonte::Titulo, "NAO_EMITE_BOLETO_FATURAMENTO"},
    {"Taxa Adicional", Fonte::Titulo, "TAXA_ADICIONAL"},
    {"Mora Diária", Fonte::Titulo, "PERCENTUAL_MORA_DIARIA"},
    {"Local Pagamento", Fonte::Titulo, "LOCAL_PAGAMENTO"},
    {"Carteira", Fonte::Titulo, "CARTEIRA"},
    {"Carteira Boleto", Fonte::Titulo, "CARTEIRA_IMPRESSAO"},
    {"Espécie Boleto", Fonte::Titulo, "ESPECIE_BOLETO"},
    {"Nome Cedente", Fonte::Titulo, "NOME_CEDENTE"},
    {"Imprime Endereço Cedente", Fonte::Titulo, "IMPRIME_ENDERECO_CEDENTE"},
    {"Endereço Cedente", Fonte::Titulo, "ENDERECO_CEDENTE"},
    {"Imprime Sacador Avalista", Fonte::Titulo, "IMPRIME_SACADOR_AVALISTA"},
    {"Uso Banco", Fonte::Titulo, "USO_BANCO_COBRANCA"},
    {"Imprime Dígito Verificador", Fonte::Titulo, "IMPRIME_DIGITO_VERIFICADOR"},
    {"Seguir Regra Padrão para o Nosso Número", Fonte::Titulo, "NOSSO_NUMERO_REGRA_PADRAO"},
    {"Aceite", Fonte::Titulo, "ACEITE_COBRANCA"},
    {"Código Cedente Formatado", Fonte::Titulo, "CODIGO_CEDENTE_FORMATADO"},
    {"Código Cedente", Fonte::Titulo, "CODIGO_CEDENTE"},
    {"Dígito Cedente", Fonte::Titulo, "DIGITO_CEDENTE"},
    {"Código Empresa Banco", Fonte::Titulo, "CODIGO_EMPRESA_BANCO"},
    {"Identificação Empresa", Fonte::Titulo, "IDENTIFICACAO_EMPRESA_COBRANCA"},
    {"Sequencial Conta Corrente Default", Fonte::Titulo, "SEQ_CONTA_CORRENTE_DEFAULT"},
    {"Conta Corrente Default", Fonte::Titulo, "CONTA_CORRENTE_DEFAULT"},
    {"Dígito Conta Corrente Default", Fonte::Titulo, "DIGITO_CONTA_CORRENTE_DEFAULT"},
    {"Tipo Conta", Fonte::Titulo, "TIPO_CONTA"},
    {"Multa", Fonte::Titulo, "MULTA"},
    {"Tipo Identificador Boleto", Fonte::Titulo, "TIPO_IDENTIFICADOR_BOLETO"},
    {"Cobrança Registrada", Fonte::Titulo, "COBRANCA_REGISTRADA"},
    {"Tipo Cobrança", Fonte::Titulo, "TIPO_COBRANCA_CARTEIRA"},
    {"CIP", Fonte::Titulo, "CIP"},
    {"Responsabilidade Boleto", Fonte::Titulo, "BOLETO_RESPONSABILIDADE"},
    {"Dias Protesto", Fonte::Titulo, "DIAS_PROTESTO"},
    {"Convênio Pagamento", Fonte::Titulo, "CODIGO_CONVENIO_PAGAMENTO"},
    {"Imprime Linha Digitável no Recibo do Pagador", Fonte::Titulo, "LINHA_DIGITAVEL_RECIB_PAGADOR"},
    {"Operação DAYCOVAL", Fonte::Titulo, "OPERACAO_DAYCOVAL"},
    {"Código Cedente DAYCOVAL", Fonte::Titulo, "CODIGO_CEDENTE_DAYCOVAL"},
    {"Dígito Cedente DAYCOVAL", Fonte::Titulo, "DIGITO_CEDENTE_DAYCOVAL"},
    {"Nome Beneficiário", Fonte::Titulo, "NOME_BENEFICIARIO"},
    {"Imprime Comprovante Entrega", Fonte::Financeiro, "IMPRIME_COMPROVANTE_ENTREGA"},
    {"Observação", Fonte::Observacao, ""},
    {"Posto Agência", Fonte::Posto, ""},
    {"Conta Correspondente", Fonte::Titulo, "SEQ_CONTA_CORRESPONDENTE"},
    {"Banco Correspondente", Fonte::Titulo, "BANCO_CORRESPONDENTE"},
    {"Agencia Default", Fonte::Agencia, ""},
    {"Dígito Agência Default", Fonte::Agencia, ""},
    {"Agência Correspondente", Fonte::Agencia, ""},
    {"Dígito Agência Correspondente", Fonte::Agencia, ""},
    {"Conta Correspondente", Fonte::Agencia, ""},
    {"Dígito Conta Correspondente", Fonte::Agencia, ""},
    {"Desconto Abatimento Boleto", Fonte::Parametros, "DESCONTO_ABATIMENTO_BOLETO"},
    {"Início Faixa", Fonte::Titulo, "NOSSO_NUMERO_INI"},
    {"Fim Faixa", Fonte::Titulo, "NOSSO_NUMERO_FIM"},
    {"Prefixo/Código Convenio", Fonte::Titulo, "PREFIXO_BOLETO"},
    {"Quantidade para Aviso", Fonte::Titulo, "QUANTIDADE_RESTA_MSG"},
    {"Exibir Aviso de Término da Faixa", Fonte::Titulo, "FLAG_MENSAGEM"},
};

// Absent source, null value and empty text all give an empty string, so the part is still written
// and the parts after it keep their positions.
QString Valor(const TColunasBoleto &Colunas, const char *Coluna)
{
    if (!Colunas)
        return {};
    const QVariant v = Colunas(QString::fromLatin1(Coluna));
    return v.isNull() ? QString() : v.toString();
}

// A field as the key reads it: its text, empty for null.
TColunasBoleto TextoDasColunas(const TDataSet &ds)
{
    // An empty data set yields an empty function, which Valor turns into empty text for every
    // column.
    if (ds.IsEmpty())
        return {};
    // The lambda holds a reference and reads the row that is current when it is called: the data
    // set must outlive it and stay on the same row until the key is built.
    return [&ds](const QString &coluna) -> QVariant {
        // FindField lets a column the query does not return count as empty, so a misspelt name in
        // kPartes shows up as a blank part and not as an error.
        const TField *f = ds.FindField(coluna);
        if (!f || f->IsNull())
            return {};
        return f->AsString();
    };
}

// Writes a numeric key as plain digits: 1234567 gives "1234567", where QString::number's default
// format would give "1.23457e+06". A value with a fraction keeps six decimals, so 12.5 gives
// "12.500000".
QString TextoChave(double chave)
{
    return chave == double(qint64(chave)) ? QString::number(qint64(chave)) : QString::number(chave, 'f');
}

std::unique_ptr<TQuery> NovaQuery()
{
    return std::make_unique<TQuery>(QString(), kBanco);
}

void LimpaHomologacaoAtual()
{
    HomologacaoAtual = THomologacaoBoleto();
}

// Clears the pair being checked on every way out of the check.
struct LimpaAoSair {
    ~LimpaAoSair() { LimpaHomologacaoAtual(); }
};

// Only the session's own divergences of this pair go: another workstation's
// check, or this session's check of another pair, keeps its rows.
void LimpaDivergencias(double Conta, double Especie)
{
    auto q = NovaQuery();
    q->SQL().SetLines({
        QStringLiteral("DELETE FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"),
        QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("   AND ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND SESSAO = KORVA.SESSAO_ATUAL()"),
    });
    q->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsUntypedText(TextoChave(Conta));
    q->ParamByName(u"ID_ESPECIE_COBRANCA").SetAsUntypedText(TextoChave(Especie));
    q->ExecSQL();
}

// Loads the pair's stored approval into HomologacaoAtual. Without a row the record stays as the
// reset left it, and the caller recognises that by an Id_homologacao_boleto of 0; the reset
// therefore has to come first.
void LeHomologacaoBoleto(double Conta, double Especie)
{
    auto q = NovaQuery();
    q->SQL().SetLines({
        QStringLiteral("SELECT ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, DATA_CHAVE_BOLETO,"),
        QStringLiteral("       USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO"),
        QStringLiteral("  FROM KORVA_FIN.HOMOLOGACAO_BOLETO"),
        QStringLiteral(" WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
        QStringLiteral("   AND SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
    });
    q->ParamByName(u"ID_ESPECIE_COBRANCA").SetAsUntypedText(TextoChave(Especie));
    q->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsUntypedText(TextoChave(Conta));
    q->Open();
    if (q->IsEmpty())
        return;
    const auto texto = [&](const char16_t *c) {
        const TField *f = q->FieldByName(QStringView(c));
        return f->IsNull() ? QString() : f->AsString();
    };
    HomologacaoAtual.Id_homologacao_boleto = q->FieldByName(u"ID_HOMOLOGACAO_BOLETO")->AsFloat();
    // Null is kept apart from text here; the caller later treats null, empty and "0" alike as not
    // yet approved.
    HomologacaoAtual.Homologado = q->FieldByName(u"HOMOLOGADO")->IsNull() ? QVariant() : QVariant(texto(u"HOMOLOGADO"));
    HomologacaoAtual.Chave_boleto = texto(u"CHAVE_BOLETO");
    HomologacaoAtual.Data_chave_boleto = texto(u"DATA_CHAVE_BOLETO");
    HomologacaoAtual.Usuario_chave_boleto = texto(u"USUARIO_CHAVE_BOLETO");
    HomologacaoAtual.Versao_chave_boleto = texto(u"VERSAO_CHAVE_BOLETO");
    HomologacaoAtual.Id_especie_cobranca = Especie;
    HomologacaoAtual.sequencial_conta_corrente = Conta;
}

// Writes one row per differing part. The INSERT names no SESSAO column, so the session filter in
// LimpaDivergencias depends on the database filling it in.
void RegistraDivergencia(const TDivergenciaChave &d)
{
    auto q = NovaQuery();
    q->SQL().SetLines({
        QStringLiteral("INSERT INTO KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"),
        QStringLiteral("  (SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("   CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (:SEQUENCIAL_CONTA_CORRENTE, :ID_ESPECIE_COBRANCA, :SEQUENCIAL_TITULO_RECEBER,"),
        QStringLiteral("   :CAMPO_ALTERADO, :VALOR_ANTIGO, :VALOR_NOVO)"),
    });
    q->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsUntypedText(TextoChave(HomologacaoAtual.sequencial_conta_corrente));
    q->ParamByName(u"ID_ESPECIE_COBRANCA").SetAsUntypedText(TextoChave(HomologacaoAtual.Id_especie_cobranca));
    q->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(TextoChave(HomologacaoAtual.Sequencial_titulo_receber));
    q->ParamByName(u"CAMPO_ALTERADO").SetAsString(d.Campo);
    q->ParamByName(u"VALOR_ANTIGO").SetAsString(d.ValorAntigo);
    q->ParamByName(u"VALOR_NOVO").SetAsString(d.ValorNovo);
    q->ExecSQL();
}

// Records the divergences of the pair; true when there was any.
bool ComparaChaveBoleto(const QString &ChaveAtual)
{
    const QList<TDivergenciaChave> divergencias = ComparaCamposChave(HomologacaoAtual.Chave_boleto, ChaveAtual);
    for (const TDivergenciaChave &d : divergencias)
        RegistraDivergencia(d);
    // A differing number of parts comes back as a single special entry. It is stored like the
    // others, but the user is also told, since no individual field can be named for it.
    if (divergencias.size() == 1 && divergencias.first().Campo == kDivergenciaQuantidadeChave)
        Application->MessageBox(
            QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
            QStringLiteral(".:: Erro ::."), MB_ICONWARNING | MB_OK);
    return !divergencias.isEmpty();
}

// Text that is not a whole number falls back to version 1: " 2 " gives 2, "abc" gives 1.
int VersaoComoInteiro(const QString &Versao)
{
    bool ok = false;
    const int versao = Versao.trimmed().toInt(&ok);
    return ok ? versao : 1;
}

// Replaces the reference key of a pair still being approved and logs it in the history. Both
// statements share one server time and one user, so the two rows can be matched; the caller's unit
// of work keeps them together.
void GravaChaveBoleto(const QString &ChaveEmbaralhada, const QString &Versao)
{
    const TDateTime agora = DataHoraServidor();
    const QString usuario = UsuarioBanco();
    auto q = NovaQuery();
    q->SQL().SetLines({
        QStringLiteral("UPDATE KORVA_FIN.HOMOLOGACAO_BOLETO"),
        QStringLiteral("   SET CHAVE_BOLETO = :CHAVE_BOLETO, DATA_CHAVE_BOLETO = :DATA_CHAVE_BOLETO,"),
        QStringLiteral("       USUARIO_CHAVE_BOLETO = :USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO = :VERSAO_CHAVE_BOLETO,"),
        QStringLiteral("       HOMOLOGADO = NVL(HOMOLOGADO, 0)"),
        QStringLiteral(" WHERE ID_HOMOLOGACAO_BOLETO = :ID_HOMOLOGACAO_BOLETO"),
    });
    // Passed as a memo because the key joins dozens of settings and a free-text observation, and
    // can grow long.
    q->ParamByName(u"CHAVE_BOLETO").SetAsMemo(ChaveEmbaralhada);
    q->ParamByName(u"DATA_CHAVE_BOLETO").SetAsDateTime(agora);
    q->ParamByName(u"USUARIO_CHAVE_BOLETO").SetAsString(usuario);
    q->ParamByName(u"VERSAO_CHAVE_BOLETO").SetAsInteger(VersaoComoInteiro(Versao));
    q->ParamByName(u"ID_HOMOLOGACAO_BOLETO").SetAsUntypedText(TextoChave(HomologacaoAtual.Id_homologacao_boleto));
    q->ExecSQL();

    auto h = NovaQuery();
    h->SQL().SetLines({
        QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_HOMOLOGACAO"),
        QStringLiteral("  (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO,"),
        QStringLiteral("   SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA)"),
        QStringLiteral("VALUES"),
        QStringLiteral("  (KORVA_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, :SEQUENCIAL_CONTA_CORRENTE, :ID_ESPECIE_COBRANCA, 'B',"),
        QStringLiteral("   :SEQUENCIAL_TITULO_RECEBER, :USUARIO, :DATA)"),
    });
    h->ParamByName(u"SEQUENCIAL_CONTA_CORRENTE").SetAsUntypedText(TextoChave(HomologacaoAtual.sequencial_conta_corrente));
    h->ParamByName(u"ID_ESPECIE_COBRANCA").SetAsUntypedText(TextoChave(HomologacaoAtual.Id_especie_cobranca));
    h->ParamByName(u"SEQUENCIAL_TITULO_RECEBER").SetAsUntypedText(TextoChave(HomologacaoAtual.Sequencial_titulo_receber));
    h->ParamByName(u"USUARIO").SetAsString(usuario);
    h->ParamByName(u"DATA").SetAsDateTime(agora);
    h->ExecSQL();
}

} // namespace

// Labels in key order, so index i here names part i of a split key. The list is converted from
// UTF-8 once, on the first call, and the same array is returned afterwards.
const std::array<QString, PartesChaveBoleto> &RotulosChaveBoleto()
{
    static const std::array<QString, PartesChaveBoleto> rotulos = [] {
        std::array<QString, PartesChaveBoleto> r;
        for (int i = 0; i < PartesChaveBoleto; ++i)
            r[size_t(i)] = QString::fromUtf8(kPartes[i].Rotulo);
        return r;
    }();
    return rotulos;
}

// Walks kPartes in order and joins the values with a bar. The table has 58 rows, six of them for
// the agency, so 53 strings are joined; DadosAgenciaBoleto must itself carry six parts separated
// by bars for the result to line up with the 58 labels.
QString MontaChaveBoleto(const TFontesChaveBoleto &Fontes)
{
    QStringList partes;
    bool agencia = false;
    for (const ParteChave &p : kPartes) {
        switch (p.Origem) {
        case Fonte::Titulo: partes << Valor(Fontes.Titulo, p.Coluna); break;
        case Fonte::Financeiro: partes << Valor(Fontes.ParametrosFinanceiro, p.Coluna); break;
        case Fonte::Parametros: partes << Valor(Fontes.Parametros, p.Coluna); break;
        case Fonte::Observacao: partes << Fontes.ObservacaoBoleto; break;
        case Fonte::Posto: partes << Fontes.PostoAgencia; break;
        case Fonte::Agencia:
            // Only the first agency row adds text. Adding it at all six would repeat the whole
            // block and shift the parts that follow.
            if (!agencia)
                partes << Fontes.DadosAgenciaBoleto;
            agencia = true;
            break;
        }
    }
    return partes.join(u'|');
}

// Compares by position and returns one entry per differing part, or an empty list. With "A|5|X"
// stored and "A|7|X" current, only index 1 differs, giving the second label with old value "5" and
// new value "7".
QList<TDivergenciaChave> ComparaCamposChave(const QString &ReferenciaEmbaralhada, const QString &ChaveAtual)
{
    QString referencia;
    if (!ReferenciaEmbaralhada.isEmpty()) {
        // A reference that does not unscramble is a reference of no parts.
        try {
            referencia = EmbaralhaTexto(QStringLiteral("D"), ReferenciaEmbaralhada, QString());
        } catch (const EConvertError &) {
            // The empty text then fails the count comparison below, so an unreadable reference is
            // reported as a divergence and does not stop the check. Other exception types still
            // reach the caller.
            referencia.clear();
        }
    }
    const QStringList antigas = SeparaTexto(referencia, QStringLiteral("|"));
    // The scrambler keeps character codes 1 to 254 only (a dash or quotes
    // pasted into an observation come back as other characters): the current
    // key is compared as the reference would keep it, so a setting that did
    // not change never diverges. The divergence shows the text as it is.
    const QString comoGuardada =
        EmbaralhaTexto(QStringLiteral("D"), EmbaralhaTexto(QStringLiteral("E"), ChaveAtual, QString()), QString());
    const QStringList comparaveis = SeparaTexto(comoGuardada, QStringLiteral("|"));
    const QStringList atuais = SeparaTexto(ChaveAtual, QStringLiteral("|"));
    // The original text is used for display only if it splits into as many parts as the compared
    // one. Otherwise index i could point at another field or past the end, so the compared text is
    // shown instead.
    const QStringList &novas = atuais.size() == comparaveis.size() ? atuais : comparaveis;
    QList<TDivergenciaChave> divergencias;
    // With unequal counts the positions no longer describe the same fields, so the comparison ends
    // with this one entry, holding each list's size less one.
    if (antigas.size() != comparaveis.size()) {
        divergencias.append({kDivergenciaQuantidadeChave, QString::number(antigas.size() - 1),
                             QString::number(comparaveis.size() - 1)});
        return divergencias;
    }
    const auto &rotulos = RotulosChaveBoleto();
    // The three lists have equal length at this point; the second bound protects the label array,
    // so parts beyond the last label are not compared.
    for (int i = 0; i < antigas.size() && i < PartesChaveBoleto; ++i)
        if (antigas[i] != comparaveis[i])
            divergencias.append({rotulos[size_t(i)], antigas[i], novas[i]});
    return divergencias;
}

// Returns true only when an approved pair diverges. An empty print query, a pair without an
// approval row, and a pair still being approved all return false, the last after storing the
// current key as its reference.
bool VerificaHomologacaoBoleto(TF_eVixImpressaoBoleto *Form)
{
    // Declared ahead of the first return and of the unit of work, so it covers each exit and
    // clears the record after the unit has been destroyed.
    LimpaAoSair limpa;
    const TQuery &t = *Form->Q_Impressao_Boleto_Laser;
    if (t.IsEmpty())
        return false;
    LimpaHomologacaoAtual();
    // The correspondent account wins when present: with correspondent 12 and default 7 the pair
    // uses 12, and with a null correspondent it uses 7.
    const TField *correspondente = t.FieldByName(u"SEQ_CONTA_CORRESPONDENTE");
    const double conta = !correspondente->IsNull() ? correspondente->AsFloat()
                                                   : t.FieldByName(u"SEQ_CONTA_CORRENTE_DEFAULT")->AsFloat();
    const double especie = t.FieldByName(u"ID_ESPECIE_COBRANCA")->AsFloat();

    // One unit of work: the pair's divergences are replaced, or its
    // reference and history written, whole or not at all.
    TUnitOfWork unidade(TDatabase::FindDatabase(kBanco));
    // Runs before the approval is looked up, so old rows go even when the pair turns out to have
    // none.
    LimpaDivergencias(conta, especie);
    LeHomologacaoBoleto(conta, especie);
    if (HomologacaoAtual.Id_homologacao_boleto == 0) {
        // Nothing was found to compare, but the deletion above still has to be committed.
        unidade.Commit();
        return false;
    }
    HomologacaoAtual.Sequencial_titulo_receber = t.FieldByName(u"SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    // Missing and "0" versions count as "1", the one version for which a key is built here.
    if (HomologacaoAtual.Versao_chave_boleto.isEmpty() || HomologacaoAtual.Versao_chave_boleto == u"0")
        HomologacaoAtual.Versao_chave_boleto = QStringLiteral("1");

    QString chave;
    if (HomologacaoAtual.Versao_chave_boleto == u"1") {
        TFontesChaveBoleto fontes;
        fontes.Titulo = TextoDasColunas(t);
        fontes.ParametrosFinanceiro = TextoDasColunas(*Form->Q_ParametrosFinanceiro);
        fontes.Parametros = TextoDasColunas(*Form->Q_Parametros);
        fontes.ObservacaoBoleto = Form->V_ObservacaoBoleto;
        fontes.PostoAgencia = Form->V_PostoAgencia;
        fontes.DadosAgenciaBoleto = Form->V_DadosAgenciaBoleto;
        chave = MontaChaveBoleto(fontes);
    }
    const QString homologado = HomologacaoAtual.Homologado.isNull() ? QString() : HomologacaoAtual.Homologado.toString();
    bool divergiu = false;
    // Any value other than "0" or empty counts as approved. For a version other than "1" there is
    // no current key, so nothing is compared and the result stays false.
    if (homologado != u"0" && !homologado.isEmpty()) {
        if (HomologacaoAtual.Versao_chave_boleto == u"1")
            divergiu = ComparaChaveBoleto(chave);
        unidade.Commit();
    } else {
        // A version 1 key contains its bars even when all the values are blank, so only other
        // versions arrive here empty; they are stored as empty text without scrambling.
        GravaChaveBoleto(chave.isEmpty() ? QString() : EmbaralhaTexto(QStringLiteral("E"), chave, QString()),
                         HomologacaoAtual.Versao_chave_boleto);
        // Committed before the warning, so the new reference does not wait for the user to close
        // the box.
        unidade.Commit();
        Application->MessageBox(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"),
                                QStringLiteral(".:: Advertência ::."), MB_ICONWARNING | MB_OK);
    }
    return divergiu;
}

// Asks about the whole session, not one pair: rows left by an earlier check of another pair also
// make this true.
bool ExisteDivergenciaHomologacao()
{
    auto q = NovaQuery();
    // Row-level security shows the session its own rows only.
    q->SQL().Add(QStringLiteral("SELECT 1 FROM KORVA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO LIMIT 1"));
    q->Open();
    return !q->IsEmpty();
}

void ImprimeDivergenciaHomologacao()
{
    // The form is reached through a global pointer, so the guard below both frees it and resets
    // the pointer, even if printing throws. Without the reset, the global would keep pointing at a
    // freed form.
    CreateForm<TF_Rel_DivergenciaHomologacao>(Application, F_Rel_DivergenciaHomologacao);
    struct Libera {
        ~Libera()
        {
            TComponent::Free(F_Rel_DivergenciaHomologacao);
            F_Rel_DivergenciaHomologacao = nullptr;
        }
    } libera;
    F_Rel_DivergenciaHomologacao->Pr_ImprimeDivergenciaHomologacao();
}
