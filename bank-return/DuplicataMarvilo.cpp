/*
 * Prints trade bills as one plain text file for a matrix printer. The query is opened on the base
 * statement and, if it finds nothing and the agreement check allows it, on the alternative one.
 * The rows are read into memory, each is laid out as a block of 36 lines, and the titles are
 * marked as printed in a unit of work that is committed only after the file has been written and
 * handed over.
 */
#include "bank-return/DuplicataMarvilo.h"

#include "bank-return/ArquivoImpressao.h"
#include "platform/components/Extenso.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TDateTime.h"

namespace duplicata {

namespace {

// Columns in the text file are made of blanks alone, so S(47) makes the next text start in column
// 48.
QString S(int n) { return QString(n, QLatin1Char(' ')); }


// A null date gives an empty text, so the place on the form stays blank.
QString Data(TQuery &q, QAnyStringView campo)
{
    TField *f = q.FieldByName(campo);
    return f->IsNull() ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), f->AsDateTime());
}

// Opens the duplicata query on a statement and the invoices chosen.
void AbreDuplicatas(TQuery &q, const QStringList &texto)
{
    q.Close();
    q.SQL().SetLines(texto);
    // Added with "and", so the statement passed in must already have a WHERE clause and must name
    // the invoice table nf. The additions go to the query's own text; the caller's list is
    // unchanged.
    q.SQL().Add(QStringLiteral("and nf.sequencial_nota_saida in ( SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 0) "));
    q.SQL().Add(QStringLiteral("order by nf.nota_saida"));
    q.Open();
}

// Copies the rows out first, so that marking and printing no longer depend on the query's cursor.
std::vector<TDuplicataMarvilo> Le(TQuery &q)
{
    std::vector<TDuplicataMarvilo> lidas;
    for (q.First(); !q.Eof(); q.Next()) {
        TDuplicataMarvilo d;
        d.Titulo = q.FieldByName(u"sequencial_titulo_receber")->AsLargeInt();
        d.DataEmissao = Data(q, u"data_emissao");
        d.NotaSaida = q.FieldByName(u"nota_saida")->AsLargeInt();
        d.Valor = q.FieldByName(u"valor")->AsCurrency();
        d.NumeroTitulo = q.FieldByName(u"numero_titulo")->AsString();
        d.DataVencimento = Data(q, u"data_vencimento");
        d.RazaoSocial = q.FieldByName(u"razao_social")->AsString();
        d.Endereco = q.FieldByName(u"endereco")->AsString();
        d.Descricao = q.FieldByName(u"descricao")->AsString();
        d.Uf = q.FieldByName(u"uf")->AsString();
        d.Cep = q.FieldByName(u"cep")->AsString();
        d.Cgc = q.FieldByName(u"cgc")->AsString();
        d.InscricaoEstadual = q.FieldByName(u"inscricao_estadual")->AsString();
        lidas.push_back(std::move(d));
    }
    return lidas;
}

} // namespace

// The index is the form line minus one, and the list keeps its 36 entries even where they are
// empty: the next bill starts right after it, so one line more or less would shift those that
// follow. Gaps inside a line are counted from the end of the previous value, not from the left
// edge.
QStringList LinhasDuplicataMarvilo(const TDuplicataMarvilo &d)
{
    const QString extenso = MaiusculasAZ(ValorPorExtenso(d.Valor));
    QStringList l(36, QString());
    // Switches the printer to condensed print; without it the wide lines would not fit.
    l[0] = QStringLiteral("\x1b\x0f");
    l[5] = S(90) + d.DataEmissao;
    // The invoice number is padded to six digits: 1234 prints as 001234.
    l[9] = S(38) + QStringLiteral("%1").arg(d.NotaSaida, 6, 10, QLatin1Char('0')) + S(17) +
           FormatCurr(QStringLiteral("###,###,##0.00"), d.Valor) + S(17) + d.NumeroTitulo + S(9) + d.DataVencimento;
    l[16] = S(47) + d.RazaoSocial;
    l[17] = S(47) + d.Endereco;
    l[18] = S(47) + d.Descricao.trimmed() + S(54) + d.Uf;
    l[19] = S(47) + d.Descricao + QStringLiteral(" - ") + d.Uf + S(43) + d.Cep;
    l[20] = S(47) + d.Endereco;
    l[21] = S(47) + d.Cgc + S(43) + d.InscricaoEstadual;
    // The amount in words is cut every 90 characters, even inside a word. A short text leaves the
    // later lines with blanks only, and anything past 270 characters is not printed.
    l[24] = S(47) + extenso.mid(0, 90);
    l[25] = S(47) + extenso.mid(90, 90);
    l[26] = S(47) + extenso.mid(180, 90);
    return l;
}

QStringList ArquivoDuplicataMarvilo(const std::vector<TDuplicataMarvilo> &duplicatas)
{
    QStringList linhas;
    for (const TDuplicataMarvilo &d : duplicatas) linhas << LinhasDuplicataMarvilo(d);
    linhas << QStringLiteral("\x1b\x12");
    return linhas;
}

// The pointers in the members must be set. If neither statement finds a row, the file still goes
// out with just the closing line, and no title is marked.
QString ImprimeDuplicataMarvilo(const TMembrosMarvilo &m, const TRDprint &impressora)
{
    TQuery &q = *m.Duplicata;
    AbreDuplicatas(q, *m.TextoBase);
    if (q.IsEmpty()) {
        m.VerificaMarchant->Close();
        m.VerificaMarchant->ParamByName(u"SEQUENCIAL_ROMANEIO").SetAsLargeInt(m.Romaneio);
        m.VerificaMarchant->Open();
        // The agreement statement serves this call; the form's base text
        // stays, so the next call finds the invoices chosen then.
        if (m.VerificaMarchant->FieldByName(u"QUANTIDADE")->AsLargeInt() > 0) AbreDuplicatas(q, m.TextoMarchant);
    }
    const std::vector<TDuplicataMarvilo> duplicatas = Le(q);

    // The marks are kept only once the printer took the file: a refused
    // file leaves every title as it was.
    TUnitOfWork unidade(q.Database());
    TQuery u(QStringLiteral("Q_Marca_Duplicata"));
    u.SetDatabase(q.Database());
    u.SQL().SetLines({QStringLiteral("UPDATE korva_fin.titulo_receber tr"), QStringLiteral("   SET situacao_duplicata = 'I'"),
                      QStringLiteral(" WHERE tr.sequencial_titulo_receber = :p_sequencial_titulo_receber "),
                      QStringLiteral("   AND tr.situacao_duplicata = 'G'")});
    // Titles in another state than 'G' are printed but keep their state, since the update passes
    // over them. The same condition makes a second row of one title harmless.
    for (const TDuplicataMarvilo &d : duplicatas) {
        u.ParamByName(u"p_sequencial_titulo_receber").SetAsLargeInt(d.Titulo);
        u.ExecSQL();
    }
    const QString caminho = ImprimeArquivoTexto(impressora, QStringLiteral("Dup.txt"), ArquivoDuplicataMarvilo(duplicatas));
    unidade.Commit();
    return caminho;
}

} // namespace duplicata
