/*
 * Prints trade bills one title at a time, each as a print job of its own that the user can confirm
 * or cancel. The host's query supplies the titles; queries of this module add the commercial
 * agreement and the rural producer, and the host's second query adds the observations. All of it
 * is gathered in one record, which ImprimeDuplicataTressola places on the form. A confirmed title
 * is marked and its job closed inside one unit of work, so a later failure does not undo the
 * titles already printed.
 */
#include "bank-return/DuplicataTressola.h"

#include "bank-return/ArquivoImpressao.h"
#include "frame/Rotinas.h"
#include "platform/components/Extenso.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/matrix/RDprint.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"
#include "platform/ui/Dialogs.h"

namespace duplicata {

namespace {


// The digits as a number (no leading zeros), written with at least n digits.
QString Digitos(const QString &cgc, int n)
{
    QString d;
    for (QChar c : cgc)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    // Text without a single digit stays empty and is not padded, so the formatting functions print
    // nothing for it instead of a number made of zeros.
    if (d.isEmpty()) return d;
    while (d.size() > 1 && d.at(0) == QLatin1Char('0')) d.remove(0, 1);
    return d.rightJustified(n, QLatin1Char('0'));
}

// In Qt's pattern the month is "MM". An invalid date, which DataDe returns for null, gives an
// empty text.
QString Data(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Used for each field separately: a producer with an address but no CEP prints its own address
// with the customer's CEP.
QString Ou(const QString &produtor, const QString &cliente) { return produtor.isEmpty() ? cliente : produtor; }

QDate DataDe(TQuery &q, QAnyStringView campo)
{
    TField *f = q.FieldByName(campo);
    return f->IsNull() ? QDate() : f->AsDateTime().ToDate();
}

QString TextoDe(TQuery &q, QAnyStringView campo) { return q.FieldByName(campo)->AsString(); }

// An observation's amount is kept as text: a blank one counts as zero.
Currency ValorObservacao(TField *f)
{
    return f->AsString().trimmed().isEmpty() ? Currency() : f->AsCurrency();
}

// Fills only what the title query returns. Acordo, the Produtor fields and Observacoes come from
// other queries and are added by ImprimeDuplicatasTressola before printing.
TDuplicataTressola LeDuplicata(TQuery &q)
{
    TDuplicataTressola d;
    d.NumeroTitulo = TextoDe(q, u"numero_titulo");
    d.DataEmissao = DataDe(q, u"data_emissao");
    d.DataVencimento = DataDe(q, u"data_vencimento");
    d.Valor = q.FieldByName(u"valor")->AsCurrency();
    d.Desconto = q.FieldByName(u"desconto")->AsCurrency();
    d.DataDesconto = DataDe(q, u"data_desconto");
    d.Abatimento = q.FieldByName(u"abatimento")->AsCurrency();
    d.DescricaoEspecieCobranca = TextoDe(q, u"descricao_especie_cobranca");
    d.RazaoSocial = TextoDe(q, u"razao_social");
    d.Endereco = TextoDe(q, u"endereco");
    d.Cep = TextoDe(q, u"cep");
    d.Cgc = TextoDe(q, u"cgc");
    d.TipoPessoa = TextoDe(q, u"tipo_pessoa");
    d.InscricaoEstadual = TextoDe(q, u"inscricao_estadual");
    d.PracaPagamento = TextoDe(q, u"praca_pagamento");
    d.BairroCobranca = TextoDe(q, u"bairro_cobranca");
    d.Descricao = TextoDe(q, u"descricao");
    d.Uf = TextoDe(q, u"uf");
    d.Representante = TextoDe(q, u"representante");
    d.NotaDiaSaida = TextoDe(q, u"nota_dia_saida");
    return d;
}

// A query of the module's own on the database of the host's duplicata query.
struct TConsulta {
    // The base query lends only its database and is not kept. The statement is set once; for each
    // title the caller closes the query, binds the title and runs it again.
    TConsulta(TQuery &base, const char *nome, const QStringList &sql) : q(QString::fromLatin1(nome))
    {
        q.SetDatabase(base.Database());
        q.SQL().SetLines(sql);
    }
    TQuery q;
};

// Counts the title's instructions that change the rebate ('A'), but only if an order linked to the
// title has an item with a contractual discount. A COUNT without GROUP BY returns one row even
// when nothing matches, so the caller can read quantidade without testing for an empty result.
QStringList SqlAcordo()
{
    return {
        QStringLiteral("SELECT COUNT(*) quantidade"),
        QStringLiteral("  FROM korva_fin.instrucao_titulo it"),
        QStringLiteral("  JOIN korva_fin.instrucao_cobranca ic ON ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca"),
        QStringLiteral(" WHERE it.sequencial_titulo_receber = :p_sequencial_titulo_receber"),
        QStringLiteral("   AND ic.campo_modificacao = 'A'"),
        QStringLiteral("   AND EXISTS (SELECT 1"),
        QStringLiteral("                 FROM korva_fin.relacionamento_titulo_receber r"),
        QStringLiteral("                 JOIN korva_ven.pedido p ON p.sequencial_pedido = r.sequencial_pedido"),
        QStringLiteral("                 JOIN korva_ven.item_pedido ip ON ip.sequencial_pedido = p.sequencial_pedido"),
        QStringLiteral("                WHERE r.sequencial_titulo_receber = it.sequencial_titulo_receber"),
        QStringLiteral("                  AND ip.desconto_contratual > 0)"),
    };
}

// A title can be linked to several sales. The order by the link's id makes the first row, the only
// one the caller reads, the same at each print.
QStringList SqlProdutor()
{
    return {
        QStringLiteral("SELECT pr.inscricao_produtor, pr.endereco, pr.cidade, pr.cep, pr.uf"),
        QStringLiteral("  FROM korva_fin.relacionamento_titulo_receber r"),
        QStringLiteral("  JOIN korva_fin.venda_pdv v ON v.id_venda_pdv = r.id_venda_pdv"),
        QStringLiteral("  JOIN korva_coop.propriedade_rural pr ON pr.id_propriedade_rural = v.id_propriedade_rural"),
        QStringLiteral(" WHERE r.sequencial_titulo_receber = :p_sequencial_titulo_receber"),
        QStringLiteral(" ORDER BY r.id_relacionamento_titulo_receb"),
    };
}

// The condition on 'G' leaves a title in any other state as it is, so printing such a title again
// does not change it.
QStringList SqlMarca()
{
    return {QStringLiteral("UPDATE korva_fin.titulo_receber tr"), QStringLiteral("   SET situacao_duplicata = 'I'"),
            QStringLiteral(" WHERE tr.sequencial_titulo_receber = :p_sequencial_titulo_receber "),
            QStringLiteral("   AND tr.situacao_duplicata = 'G'")};
}

// Drops a job that was opened and never closed (an error on the way).
struct TJobAberto {
    explicit TJobAberto(TRDprint &r) : rd(r) { rd.Abrir(); }
    // Runs at the end of each title, also after "continue" or an error. After a normal Fechar the
    // job is no longer open and nothing is dropped.
    ~TJobAberto()
    {
        if (rd.Aberto()) rd.Descartar();
    }
    TRDprint &rd;
};

} // namespace

// Leading zeros are removed before padding, so a number stored with 15 digits still fits:
// "012345678000195" becomes "12345678000195" and prints as "12.345.678/0001-95". The last group
// takes all that remains, so further digits would be printed after the dash.
QString FormataCNPJ(const QString &cgc)
{
    const QString d = Digitos(cgc, 14);
    if (d.isEmpty()) return d;
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
}

// Works like FormataCNPJ with eleven digits: "1234567890" lost its leading zero, gets it back as
// "01234567890" and prints as "012.345.678-90".
QString FormataCPF(const QString &cgc)
{
    const QString d = Digitos(cgc, 11);
    if (d.isEmpty()) return d;
    return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
}

// The answer is put in as typed, without checking that it is a percentage: "5,00%" ends the
// sentence with "DE 5,00% AO MES". A blank answer gives an empty text, and the form then has no
// such line.
QString CondicoesEspeciais(const QString &resposta)
{
    const QString r = resposta.trimmed();
    return r.isEmpty() ? QString() : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE %1 AO MES").arg(r);
}

// Splits the amount in words into three lines of 43 characters and fills the space after it with
// asterisks, so that nothing can be written in behind it. Words of 60 characters fill line one;
// line two has the other 17, a blank and 25 asterisks; line three has asterisks only.
std::vector<QString> ExtensoTressola(Currency valor)
{
    // 135 asterisks are more than the 129 characters of three lines, so the lines are full
    // whatever the length of the words. Words beyond 129 characters are cut off.
    const QString texto = (ValorPorExtenso(valor) + u' ' + QString(135, QLatin1Char('*'))).trimmed();
    std::vector<QString> linhas;
    // The accents go first because MaiusculasAZ changes only a to z: "três" becomes "tres" and
    // then "TRES", where the reverse order would start from "TRêS".
    for (int i = 0; i < 3; ++i) linhas.push_back(MaiusculasAZ(RemoveAcentos(texto.mid(43 * i, 43))));
    return linhas;
}

void ImprimeDuplicataTressola(TRDprint &rd, const TDuplicataTressola &d, const QString &condicoes)
{
    // Accents are not removed here, so a letter such as "ç" in the month's name stays in lower
    // case.
    const QString mes = MaiusculasAZ(NomeMes(std::uint8_t(d.DataEmissao.month())));
    const QString ano = d.DataEmissao.toString(QStringLiteral("yyyy"));
    rd.Imp(7, 56, d.DataEmissao.toString(QStringLiteral("dd")) + QStringLiteral(" DE ") + mes + QStringLiteral(" DE ") + ano);
    rd.Imp(9, 7, mes);
    rd.Imp(9, 22, ano);
    rd.ImpF(11, 29, d.NumeroTitulo, comp17);
    rd.Imp(11, 38, QStringLiteral("R$"));
    rd.Imp(11, 41, AlinhaDireita(FormatCurr(QStringLiteral(",0.00"), d.Valor), 10));
    rd.ImpF(11, 53, d.NumeroTitulo, comp17);
    // A title due on its day of issue is payable on presentation, so the words take the place of
    // the date.
    rd.ImpF(11, 62, d.DataVencimento == d.DataEmissao ? QStringLiteral("C/Apresen.") : Data(d.DataVencimento), comp12);
    if (d.Abatimento > Currency()) {
        rd.ImpF(13, 36, QStringLiteral("R$ ") + FormatCurr(QStringLiteral(",0.00"), d.Abatimento) + u' ' + d.Acordo, comp17);
    } else if (d.Desconto > Currency()) {
        rd.Imp(13, 38, FormatCurr(QStringLiteral(",0.00"), d.Desconto));
        rd.Imp(13, 60, Data(d.DataDesconto));
    }
    if (!condicoes.isEmpty()) rd.ImpF(14, 38, condicoes, comp17);
    rd.Imp(15, 39, d.RazaoSocial);
    rd.Imp(16, 39, Ou(d.ProdutorEndereco, d.Endereco));
    rd.Imp(17, 39, Ou(d.ProdutorCidade, d.Descricao));
    rd.ImpF(17, 66, Ou(d.ProdutorCep, d.Cep), comp17);
    rd.ImpF(17, 77, Ou(d.ProdutorUf, d.Uf) + u' ', comp17);
    rd.ImpF(18, 39, d.PracaPagamento.left(70), comp17);
    rd.ImpF(19, 39, d.BairroCobranca.left(50), comp17);
    // Only "J" is formatted as a company number; any other value, a blank one included, is treated
    // as a person's number.
    rd.ImpF(20, 39, d.TipoPessoa == u"J" ? FormataCNPJ(d.Cgc) : FormataCPF(d.Cgc), comp17);
    rd.ImpF(20, 66, Ou(d.ProdutorInscricao, d.InscricaoEstadual), comp17);
    const std::vector<QString> extenso = ExtensoTressola(d.Valor);
    for (int i = 0; i < 3; ++i) rd.Imp(22 + i, 38, extenso[std::size_t(i)]);
    if (!d.NotaDiaSaida.trimmed().isEmpty()) rd.Imp(31, 29, d.NotaDiaSaida);
    rd.Imp(32, 29, d.DescricaoEspecieCobranca);
    // The limit of 52 includes the label of 16 characters, which leaves 36 for the representative.
    rd.Imp(33, 29, (QStringLiteral("REPRESENTANTE.: ") + d.Representante).left(52));
    int linha = 13;
    for (const TObservacaoTitulo &o : d.Observacoes) {
        rd.Imp(linha, 2, o.Observacao1);
        rd.Imp(linha, 5, o.Observacao2);
        rd.Imp(linha, 13, o.Observacao3);
        rd.Imp(linha, 17, AlinhaDireita(FormatCurr(QStringLiteral("0.00"), o.Observacao4), 10));
        ++linha;
    }
}

// Selects the unpaid titles listed under key 2 of KORVA.CLAUSULA_IN. The customer is required,
// while city, representative, bank and kind of charge may be missing. The COALESCE calls matter
// because joining text with a null gives null, which would lose the whole address. If the settings
// table is empty, cfg is null and the CASE falls to its ELSE, the current due date; only 'O'
// prints the original one.
QStringList SqlDuplicataTressola()
{
    return {
        QStringLiteral("SELECT titulo.sequencial_titulo_receber, titulo.numero_titulo, titulo.data_emissao,"),
        QStringLiteral("       CASE WHEN cfg.impressao_vencimento_fat = 'O' THEN titulo.data_vencimento_original"),
        QStringLiteral("            ELSE titulo.data_vencimento END data_vencimento,"),
        QStringLiteral("       titulo.valor, titulo.desconto, titulo.data_desconto,"),
        QStringLiteral("       ec.descricao descricao_especie_cobranca,"),
        QStringLiteral("       cli.razao_social, COALESCE(cli.endereco, '') || ' ' || COALESCE(cli.numero, '') \"ENDERECO\","),
        QStringLiteral("       cli.cep, cli.cgc, cli.tipo_pessoa, cli.inscricao_estadual,"),
        QStringLiteral("       COALESCE(cli.endereco_cobranca, '') || ' ' || COALESCE(cli.numero_cobranca, '')"),
        QStringLiteral("         || CASE WHEN cli.cep_cobranca IS NOT NULL THEN ' - CEP.' || cli.cep_cobranca ELSE '' END"),
        QStringLiteral("         || CASE WHEN cli.cidade_cobranca IS NOT NULL THEN ' - ' || cli.cidade_cobranca ELSE '' END"),
        QStringLiteral("         || CASE WHEN cli.uf_cobranca IS NOT NULL THEN '-' || cli.uf_cobranca ELSE '' END praca_pagamento,"),
        QStringLiteral("       COALESCE(cli.bairro_cobranca, cli.bairro, ' - ') bairro_cobranca,"),
        QStringLiteral("       ci.descricao, ci.uf,"),
        QStringLiteral("       CASE WHEN rep.codigo_representante IS NOT NULL"),
        QStringLiteral("            THEN rep.codigo_representante || ' - ' || rep.razao_social ELSE '' END representante,"),
        QStringLiteral("       CASE WHEN b.codigo_banco IS NOT NULL THEN b.codigo_banco || ' - ' || b.nome ELSE '' END banco,"),
        QStringLiteral("       titulo.abatimento,"),
        // A title linked to several invoices is printed once, with the day of
        // the first.
        QStringLiteral("       (SELECT TO_CHAR(nf.data_saida, 'DD')"),
        QStringLiteral("          FROM korva_fin.relacionamento_titulo_receber r"),
        QStringLiteral("          JOIN korva_mat.nota_saida nf ON nf.sequencial_nota_saida = r.sequencial_nota_saida"),
        QStringLiteral("         WHERE r.sequencial_titulo_receber = titulo.sequencial_titulo_receber"),
        QStringLiteral("         ORDER BY nf.sequencial_nota_saida LIMIT 1) nota_dia_saida"),
        QStringLiteral("  FROM korva_fin.titulo_receber titulo"),
        QStringLiteral("  JOIN korva_fin.cliente cli ON cli.codigo_cliente = titulo.codigo_cliente"),
        QStringLiteral("  LEFT JOIN korva_fin.cep cp ON cp.cep = cli.cep"),
        QStringLiteral("  LEFT JOIN korva_fin.cidade ci ON ci.codigo_cidade = cp.codigo_cidade"),
        QStringLiteral("  LEFT JOIN korva_fin.representante rep ON rep.codigo_representante = titulo.codigo_representante"),
        QStringLiteral("  LEFT JOIN korva_fin.banco b ON b.codigo_banco = titulo.codigo_banco"),
        QStringLiteral("  LEFT JOIN korva_fin.especie_cobranca ec ON ec.id_especie_cobranca = titulo.id_especie_cobranca"),
        QStringLiteral("  LEFT JOIN (SELECT impressao_vencimento_fat FROM korva.config_korva LIMIT 1) cfg ON TRUE"),
        QStringLiteral(" WHERE titulo.data_baixa IS NULL"),
        QStringLiteral("   AND titulo.sequencial_titulo_receber IN (SELECT numero FROM korva.clausula_in WHERE chave = 2)"),
        QStringLiteral(" ORDER BY titulo.sequencial_titulo_receber"),
    };
}

// The order by id decides which observation comes first on the form, since the printing routine
// gives each the next line.
QStringList SqlObservacaoTressola()
{
    return {
        QStringLiteral("SELECT id_titulo_receber_observacao, sequencial_titulo_receber,"),
        QStringLiteral("       observacao1, observacao2, observacao3, observacao4"),
        QStringLiteral("  FROM korva_fin.titulo_receber_observacao"),
        QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber"),
        QStringLiteral(" ORDER BY id_titulo_receber_observacao"),
    };
}

// Returns the number of titles printed; those the user cancelled are not counted. The queries, the
// printer and the two condition members must be set, and both host queries have their statements
// replaced here.
int ImprimeDuplicatasTressola(const TMembrosTressola &m)
{
    // The answer and the flag belong to the host, so the question comes once and later titles and
    // calls reuse the answer until the host resets the flag. The flag is set last: if the dialog
    // raises an error, the next call asks again.
    if (!*m.CondicoesPerguntadas) {
        *m.Condicoes = CondicoesEspeciais(InputBox(QStringLiteral("Condições Especiais"), QString(), QStringLiteral("5,00%")));
        *m.CondicoesPerguntadas = true;
    }

    TQuery &q = *m.Duplicata;
    q.Close();
    q.SQL().SetLines(SqlDuplicataTressola());
    q.Open();
    TQuery &obs = *m.Observacao;
    obs.Close();
    obs.SQL().SetLines(SqlObservacaoTressola());
    TConsulta produtor(q, "Q_Produtor", SqlProdutor());
    TConsulta acordo(q, "Q_Acordo_Comercial", SqlAcordo());
    TConsulta marca(q, "Q_Marca_Duplicata", SqlMarca());

    TRDprint &rd = *m.Impressora;
    int impressos = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const qint64 titulo = q.FieldByName(u"sequencial_titulo_receber")->AsLargeInt();
        TDuplicataTressola d = LeDuplicata(q);

        acordo.q.Close();
        acordo.q.ParamByName(u"p_sequencial_titulo_receber").SetAsLargeInt(titulo);
        acordo.q.Open();
        // Only noted here; the form shows it just for titles with a rebate.
        if (acordo.q.FieldByName(u"quantidade")->AsLargeInt() > 0) d.Acordo = QStringLiteral("REF. ACORDO COMERCIAL");
        acordo.q.Close();

        produtor.q.Close();
        produtor.q.ParamByName(u"p_sequencial_titulo_receber").SetAsLargeInt(titulo);
        produtor.q.Open();
        // Without a linked producer the fields stay empty, and the form takes the customer's data
        // instead.
        if (!produtor.q.IsEmpty()) {
            d.ProdutorInscricao = TextoDe(produtor.q, u"inscricao_produtor");
            d.ProdutorEndereco = TextoDe(produtor.q, u"endereco");
            d.ProdutorCidade = TextoDe(produtor.q, u"cidade");
            d.ProdutorCep = TextoDe(produtor.q, u"cep");
            d.ProdutorUf = TextoDe(produtor.q, u"uf");
        }
        produtor.q.Close();

        obs.Close();
        obs.ParamByName(u"sequencial_titulo_receber").SetAsLargeInt(titulo);
        obs.Open();
        for (; !obs.Eof(); obs.Next())
            d.Observacoes.push_back({TextoDe(obs, u"observacao1"), TextoDe(obs, u"observacao2"),
                                     TextoDe(obs, u"observacao3"), ValorObservacao(obs.FieldByName(u"observacao4"))});

        // Opened only after all queries of this title have run, so an error in one of them leaves
        // no job behind. It is declared before the unit of work and therefore ends after it: on an
        // error the update is undone first and the job dropped next.
        TJobAberto job(rd);
        ImprimeDuplicataTressola(rd, d, *m.Condicoes);
        // A cancelled set-up prints nothing of this title and leaves it as
        // it was; the next title is still offered.
        if (!rd.Setup()) continue;
        // Begun after the dialog, so no transaction of this routine stays open while the user
        // decides. It covers a single title: if the third one fails, the first two remain marked.
        TUnitOfWork unidade(q.Database());
        marca.q.ParamByName(u"p_sequencial_titulo_receber").SetAsLargeInt(titulo);
        marca.q.ExecSQL();
        // Closing comes between the update and the commit: if the printer refuses the job, the
        // error skips the commit and the title keeps its state.
        rd.Fechar();
        unidade.Commit();
        ++impressos;
    }
    return impressos;
}

} // namespace duplicata
