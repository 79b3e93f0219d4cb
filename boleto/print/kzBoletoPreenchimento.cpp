/*
 * Writes one title into a boleto layout, with a single routine for the four variants and branches
 * where a bank or page differs. A short-lived object first derives the shared texts and
 * instruction lines, then fills the parts, reaching fields by a base name plus the part's suffix.
 * The derivation has to come first: the parts read its results, and it rejects a bad nosso número
 * before any field changes. Within a part, the bank area precedes the payment-place caption and
 * the central boxes precede the right column, because the later step reads or overwrites what the
 * earlier one set.
 */
#include "boleto/print/kzBoletoPreenchimento.h"

#include "boleto/print/kzBoletoLogos.h"
#include "platform/report/ReportFonts.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace {

// Suffixes that turn a base name into the field of one part: txtNomeCedente becomes
// txtNomeCedenteEntrega, txtNomeCedente2 or txtNomeCedente3, and stays as it is for the payer's
// receipt. They must match the design names, since fields are looked up by exact text.
const QString kEntrega = QStringLiteral("Entrega");
const QString kRecibo;
const QString kRegistro = QStringLiteral("2");
const QString kCompensacao = QStringLiteral("3");

// Banks whose picture replaces the name in every part.
bool LogoSemNome(const QString &codigo)
{
    static const QStringList codigos = {"033", "246", "212", "748", "341", "653", "756",
                                        "643", "329", "604", "457", "094"};
    return codigos.contains(codigo);
}

QString Data(TDateTime data)
{
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), data);
}

// Comma and point in the pattern stand for the thousand and decimal separators of the format
// settings. With Brazilian settings 1234.5 prints as 1.234,50 and zero as 0,00.
QString Valor(Currency valor)
{
    return FormatCurr(QStringLiteral("#,##0.00"), valor);
}

QString ValorInstrucao(Currency valor)
{
    return QStringLiteral("R$ ") + Valor(valor);
}

// One object serves one filling. The instruction lines are appended to a member, so running it
// twice would print them twice. It holds references, so title and layout must outlive it.
class TPreenchimento {
public:
    // The bank code is brought to three characters with '0' as the fill, because the comparisons
    // below use texts such as "033" and "001". The current date is read once, so the parts of one
    // page cannot show different processing dates around midnight.
    TPreenchimento(TkzTitulo &titulo, TBoletoLayout &boleto)
        : t(titulo), b(boleto), v(boleto.Variante()),
          codigo(FormatarCampo(titulo.Cedente.ContaBancaria.Banco.Codigo.Valor(), 3, false, QLatin1Char('0'))),
          correspondente(titulo.Cedente.ContaBancaria.BancoCorrespondente),
          hoje(DataAtualCobranca())
    {
        semRegistro399 = codigo == QLatin1String("399") && t.CobrancaRegistrada == 0;
    }

    void Executar()
    {
        TextosDeTrabalho();
        Instrucoes();
        b.ReportTitle = (v == vbSemRegistro ? QString() : QStringLiteral(" ")) + QStringLiteral("Cobrança - ")
                        + t.NumeroDocumento + QStringLiteral("  ") + t.Cedente.ContaBancaria.Banco.Nome()
                        + QStringLiteral(" - Sacado: ") + t.Sacado.Nome;
        ComprovanteEntrega();

        ParteSuperior(kRecibo);
        LinhaDigitavelRecibo();
        PartesInferiores(kRecibo);

        // A part that is switched off is not filled and its fields keep what they held before, so
        // its field values mean nothing while the part is disabled.
        b.QRFichaRegistro->Enabled = t.ImprimeFichaRegistro == tSim;
        if (b.QRFichaRegistro->Enabled) {
            ParteSuperior(kRegistro);
            PartesInferiores(kRegistro);
        }

        ParteSuperior(kCompensacao);
        PartesInferiores(kCompensacao);
        // The typed line and the digits for the bars are taken from the same object, so the two
        // forms of the code on the compensation part agree.
        const TkzCobCodBar codigoBarra = t.CodigoBarra();
        Define(QStringLiteral("txtLinhaDigitavel3"), codigoBarra.LinhaDigitavel());
        b.CodigoBarras = codigoBarra.Codigo;
    }

private:
    // --- helpers --------------------------------------------------------

    void Define(const QString &campo, const QString &texto) { b.Rotulo(campo)->Caption = texto; }
    void Mostra(const QString &campo, bool visivel) { b.Campo(campo)->Enabled = visivel; }
    void Fonte(const QString &campo, double pontos)
    {
        // The font is changed through a reference and only in its size, so the family and weight
        // given by the design are kept.
        QFont &fonte = b.Campo(campo)->Font;
        fonte.setPointSizeF(pontos);
    }
    static QString N(const char *base, const QString &sufixo) { return QLatin1String(base) + sufixo; }
    bool Principal() const { return v == vbPrincipal; }
    // The two pages on which the bank-specific exceptions for code box, currency, species and
    // wallet apply; Banestes and Caixa take the general values.
    bool Tabelas() const { return v == vbPrincipal || v == vbSemRegistro; }

    // --- step 1: working texts -----------------------------------------

    void TextosDeTrabalho()
    {
        const TkzContaBancaria &conta = t.Cedente.ContaBancaria;
        // On these two pages bank 399 prints the beneficiary code alone. Otherwise agency and code
        // are joined, for example 1234 and 56789 as 1234/56789.
        if ((v == vbPrincipal || v == vbSemRegistro) && codigo == QLatin1String("399"))
            agenciaCodigo = t.Cedente.CodigoCedente;
        else
            agenciaCodigo = conta.CodigoAgencia + QLatin1Char('/') + t.Cedente.CodigoCedente;

        // Nothing has been written to the layout yet, so a rejected title leaves the page
        // untouched. Spaces alone count as empty, and that test runs first so that StrToInt is not
        // given an empty text; "000" is rejected as zero.
        if (t.NossoNumero.trimmed().isEmpty() || StrToInt(t.NossoNumero.trimmed()) == 0)
            throw Exception(QStringLiteral("Nosso Número em branco ou Inválido (") + t.NossoNumero
                            + QStringLiteral(")!"));
        // An unregistered title of bank 399 on its own page prints without the check digit,
        // whatever the account setting says. Elsewhere the setting decides: 12345 with digit 6
        // prints as 12345-6 or as 12345.
        if (v == vbSemRegistro && semRegistro399)
            nossoNumero = t.NossoNumero;
        else if (conta.ImprimirDigitoBoleto == 1)
            nossoNumero = t.NossoNumero + QLatin1Char('-') + t.DigitoNossoNumero();
        else
            nossoNumero = t.NossoNumero;
        carteira = t.Carteira;
        if (v == vbPrincipal || v == vbBanestes)
            cip = conta.CIP;
        // Runs last because it is given the three texts prepared above. Nothing else in this class
        // assigns especie or usoBanco, so this call is their only source.
        t.FormatarBoleto(agenciaCodigo, nossoNumero, carteira, especie, usoBanco);
    }

    // --- step 2: instruction lines -------------------------------------

    void Instrucoes()
    {
        // The title's own lines go in exactly once: ahead of the standard ones for bank 329 on the
        // main page, after them in the other cases. The same flag guards both places, so they have
        // to be changed together.
        const bool instrucoesPrimeiro = Principal() && codigo == QLatin1String("329");
        if (instrucoesPrimeiro)
            instrucoes << t.Instrucoes;
        if (t.GeraObsevacaoPadraoVariaveis == 1) {
            if (!t.DataProtesto.IsZero())
                instrucoes << QStringLiteral("Protestar em ") + Data(t.DataProtesto);
            // An abatement without a date of its own is limited by the due date. Discount and
            // interest differ: without a date they print no date clause at all.
            if (t.ValorAbatimento != Currency())
                instrucoes << QStringLiteral("Conceder abatimento de ") + ValorInstrucao(t.ValorAbatimento)
                                  + QStringLiteral(" para pagamento até ")
                                  + Data(t.DataAbatimento.IsZero() ? t.DataVencimento : t.DataAbatimento);
            if (t.ValorDesconto != Currency()) {
                QString linha = QStringLiteral("Conceder desconto de ") + ValorInstrucao(t.ValorDesconto);
                if (!t.DataDesconto.IsZero())
                    linha += QStringLiteral(" para pagamento até ") + Data(t.DataDesconto);
                instrucoes << linha;
            }
            if (t.ValorMoraJuros != Currency()) {
                QString linha = QStringLiteral("Cobrar juros de ") + ValorInstrucao(t.ValorMoraJuros)
                                + QStringLiteral(" por dia de atraso");
                if (!t.DataMoraJuros.IsZero())
                    linha += QStringLiteral(" para pagamento a partir de ") + Data(t.DataMoraJuros);
                instrucoes << linha;
            }
        }
        if (!instrucoesPrimeiro)
            instrucoes << t.Instrucoes;
        // Correspondent 320 adds the beneficiary's identification and address as the last
        // instruction lines. The unregistered page gets these two lines but not the notice about
        // the assigned title, and Banestes gets none of the three.
        if (correspondente == QLatin1String("320") && v != vbBanestes) {
            const TkzEndereco &e = t.Cedente.Endereco;
            if (v != vbSemRegistro)
                instrucoes << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ")
                                  + t.Cedente.RazaoSocial;
            instrucoes << t.Cedente.RazaoSocial + QStringLiteral(" CNPJ: ") + t.Cedente.NumeroCPFCGC;
            instrucoes << e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral(" - ") + e.CEP + QLatin1Char(' ')
                              + e.Bairro + QLatin1Char(' ') + e.Cidade + QLatin1Char(' ') + e.Estado;
        }
    }

    // --- bank area, captions and code box --------------------------------

    void AreaBanco(const QString &s)
    {
        const QString nomeTexto = QStringLiteral("txtNomeBanco") + s;
        if (v == vbBanestes)
            return;   // the Banestes picture is part of the design
        // Clears the picture as well as hiding it, so a layout filled earlier for another bank
        // does not keep that bank's image.
        auto esconderLogos = [&](const QStringList &logos) {
            for (const QString &logo : logos) {
                TQRImage *figura = b.Figura(logo);
                figura->Picture = QImage();
                figura->Enabled = false;
            }
        };
        auto mostrarLogo = [&](const QString &logo, const QString &banco) {
            TQRImage *figura = b.Figura(logo);
            figura->Picture = LogoBanco(banco);
            figura->Enabled = true;
        };
        // The name is written first as the default; the branches below blank it where the picture
        // takes its place.
        Define(nomeTexto, t.Cedente.ContaBancaria.Banco.Nome());

        if (v == vbCaixa) {
            const char *caixa[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"};
            const QString logo = QLatin1String(caixa[Parte(s)]);
            if (codigo == QLatin1String("104")) {
                mostrarLogo(logo, codigo);
                Define(nomeTexto, QString());
            } else {
                esconderLogos({logo});
                Fonte(nomeTexto, 10);
            }
            return;
        }
        if (v == vbSemRegistro) {
            // The design names do not follow one pattern ("imgNomeBanco03",
            // "imgNomeBancoEntregaReal"), so they are spelled out and picked by part index instead
            // of being built from the suffix.
            const char *hsbc[] = {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"};
            const char *real[] = {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2",
                                  "imgNomeBancoReal3"};
            const QString logoHsbc = QLatin1String(hsbc[Parte(s)]);
            const QString logoReal = QLatin1String(real[Parte(s)]);
            esconderLogos({logoHsbc, logoReal});
            if (codigo == QLatin1String("399"))
                mostrarLogo(logoHsbc, codigo);
            else if (codigo == QLatin1String("356"))
                mostrarLogo(logoReal, codigo);
            Fonte(nomeTexto, codigo == QLatin1String("033") ? 15 : (codigo == QLatin1String("004") ? 8 : 10));
            return;
        }

        // The part has one picture field per bank, so all of them are hidden before the one for
        // this bank is shown.
        esconderLogos(NomesLogosParte(s));
        const QString logo = NomeLogoBanco(codigo, s);
        // Three outcomes: the banks of this branch show the picture without the name, 399 and 356
        // show both, and the remaining banks show the name alone, smaller for 004. An empty logo
        // name means there is no picture field to show.
        if (LogoSemNome(codigo) || codigo == QLatin1String("707") || codigo == QLatin1String("224")) {
            if (!logo.isEmpty())
                mostrarLogo(logo, codigo);
            Define(nomeTexto, QString());
        } else if (codigo == QLatin1String("399") || codigo == QLatin1String("356")) {
            mostrarLogo(logo, codigo);
        } else {
            Fonte(nomeTexto, codigo == QLatin1String("004") ? 8 : 10);
        }
    }

    // Index of a part in the picture name arrays above: 0 for the delivery receipt, 1 for the
    // payer's receipt, then the suffix itself as a number, 2 or 3. A new suffix would need its own
    // entry in those arrays.
    static int Parte(const QString &s)
    {
        if (s == kEntrega)
            return 0;
        return s.isEmpty() ? 1 : s.toInt();
    }

    void LegendaLocalPagamento(const QString &s)
    {
        if (v == vbBanestes)
            return;   // the design's captions print
        const QString legenda = N("lblLocalPagamento", s);
        if (v == vbCaixa) {
            Define(legenda, QStringLiteral("Local de Pagamento"));
            return;
        }
        // Bank 237 gets the short caption only together with correspondent 229 or 707. With
        // another correspondent it falls to the last case, which builds the caption from the bank
        // name field of the same part; AreaBanco must therefore have run for that part.
        const bool corr229ou707 = correspondente == QLatin1String("229") || correspondente == QLatin1String("707");
        if (codigo == QLatin1String("341"))
            Define(legenda, QStringLiteral("Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"));
        else if (codigo == QLatin1String("399"))
            Define(legenda, QStringLiteral("Local de Pagamento (Pagar preferencialmente em agência do HSBC)"));
        else if (codigo == QLatin1String("409"))
            Define(legenda, QStringLiteral("Local de Pagamento:   Até o vencimento pagável em qualquer Banco."));
        else if (codigo == QLatin1String("001") || codigo == QLatin1String("329")
                 || (codigo == QLatin1String("237") && corr229ou707))
            Define(legenda, QStringLiteral("Local de Pagamento"));
        else
            Define(legenda, QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ")
                                + b.Rotulo(QStringLiteral("txtNomeBanco") + s)->Caption + QLatin1Char(')'));
    }

    QString CaixaCodigo() const
    {
        // The general form is bank code, dash and the bank's digit. On the main and unregistered
        // pages a few banks have a fixed text instead, and for 237 it depends on the
        // correspondent: 229 gives 237-2, 707 gives 237-4 and others keep the general form.
        const QString padrao = codigo + QLatin1Char('-') + t.Cedente.ContaBancaria.Banco.Digito();
        if (!Tabelas())
            return padrao;
        if (codigo == QLatin1String("237") && correspondente == QLatin1String("229"))
            return QStringLiteral("237-2");
        if (codigo == QLatin1String("094"))
            return QStringLiteral("094-1");
        if (codigo == QLatin1String("237") && correspondente == QLatin1String("707"))
            return QStringLiteral("237-4");
        if (codigo == QLatin1String("748"))
            return QStringLiteral("748-X");
        if (codigo == QLatin1String("329"))
            return QStringLiteral("329-8");
        return padrao;
    }

    QString LocalPagamento() const
    {
        // For bank 409 the text keeps the case in which it was entered; the other banks print it
        // in capitals.
        if (Tabelas() && codigo == QLatin1String("409"))
            return t.LocalPagamento;
        return t.LocalPagamento.toUpper();
    }

    QString NomeBeneficiario(const QString &s) const
    {
        const QString nome = t.Cedente.Nome.toUpper();
        const bool entrega = s == kEntrega;
        const QString cnpj = t.Cedente.NumeroCPFCGC;
        const QString comCnpj = cnpj.isEmpty() ? nome : nome + QStringLiteral("      CNPJ: ") + cnpj;
        const bool daycoval = correspondente == QLatin1String("707");
        const QString nomeDaycoval = nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
        // Each variant returns early where it has its own rule and otherwise breaks out to the
        // common one below the switch. There correspondent 707 adds a second name and 637 adds the
        // CNPJ outside the delivery receipt. Banestes reaches the common rule only in the
        // registration part, while the unregistered page never does: it adds the CNPJ for any
        // correspondent but 707, except on the delivery receipt. An empty CNPJ leaves the plain
        // name.
        switch (v) {
        case vbBanestes:
            if (s != kRegistro)
                return nome;
            break;
        case vbCaixa:
            if (entrega)
                return daycoval ? nomeDaycoval : nome;
            break;
        case vbSemRegistro:
            if (daycoval)
                return nomeDaycoval;
            return entrega ? nome : comCnpj;
        case vbPrincipal:
            break;
        }
        if (daycoval)
            return nomeDaycoval;
        if (correspondente == QLatin1String("637") && !entrega)
            return comCnpj;
        return nome;
    }

    QString Moeda() const
    {
        return Tabelas() && codigo == QLatin1String("399") ? QStringLiteral("REAL") : QStringLiteral("R$");
    }

    // --- step 4: delivery receipt ---------------------------------------

    void ComprovanteEntrega()
    {
        // With the receipt switched off the method stops here, and the fields of the band are
        // neither computed nor changed.
        b.QRBandComprovanteEntrega->Enabled = t.ImprimeComprovanteEntrega == aSim;
        if (!b.QRBandComprovanteEntrega->Enabled)
            return;
        AreaBanco(kEntrega);
        LegendaLocalPagamento(kEntrega);
        Define(QStringLiteral("txtCodigoBancoEntrega"), CaixaCodigo());
        Define(QStringLiteral("txtLocalPagamentoEntrega"), LocalPagamento());
        Define(QStringLiteral("txtDataVencimentoEntrega"), Data(t.DataVencimento));
        Define(QStringLiteral("txtNomeCedenteEntrega"), NomeBeneficiario(kEntrega));
        Define(QStringLiteral("txtAgenciaCodigoCedenteEntrega"), agenciaCodigo);
        Define(QStringLiteral("txtNumeroDocumentoEntrega"), t.NumeroDocumento);
        Define(QStringLiteral("txtDataProcessamentoEntrega"), Data(hoje));
        Define(QStringLiteral("txtNossoNumeroEntrega"), nossoNumero);
        Define(QStringLiteral("txtEspecieMoedaEntrega"), Moeda());
        Define(QStringLiteral("txtValorDocumentoEntrega"), Valor(t.ValorDocumento));
        Define(QStringLiteral("txtSacadoNomeEntrega"), t.Sacado.Nome.toUpper());
    }

    // --- step 5: header and upper boxes of a boxed part -----------------

    void ParteSuperior(const QString &s)
    {
        // The caption step may read the bank name this call writes, so the two cannot be swapped.
        AreaBanco(s);
        LegendaLocalPagamento(s);
        Define(N("txtCodigoBanco", s), CaixaCodigo());
        Define(N("txtLocalPagamento", s), LocalPagamento());
        // The size is set for every bank on the main page, so a layout used for bank 001 at 7
        // points returns to 8 for the next one. Caixa and the unregistered page keep the size of
        // their design.
        if (v == vbPrincipal)
            Fonte(N("txtLocalPagamento", s), codigo == QLatin1String("001") ? 7 : 8);
        else if (v == vbBanestes)
            Fonte(N("txtLocalPagamento", s), 8);
        Define(N("txtDataVencimento", s), Data(t.DataVencimento));
        Define(N("txtNomeCedente", s), NomeBeneficiario(s));
        EnderecoBeneficiario(s);
        Define(N("txtAgenciaCodigoCedente", s), agenciaCodigo);
        if (v == vbSemRegistro) {
            Define(N("txtParcela", s), t.Parcela);
            if (s == kRecibo) {
                Define(QStringLiteral("txtCedenteRuaNumeroComplementoBairro"), t.Cedente.Endereco.Rua);
                Define(QStringLiteral("txtCedenteCEPEstado"), t.Cedente.Endereco.Complemento);
            }
        }
    }

    void EnderecoBeneficiario(const QString &s)
    {
        if (v == vbSemRegistro)
            return;   // no address field on the unregistered page
        // Positions of caption, name and address in the beneficiary box. With an address, the name
        // moves right to 48, beside its caption, and the address sits 13 below it: 61 and 74 in
        // the payer's receipt. Without one, the name drops under the caption at left 8: caption
        // 61, name 71.
        struct TPosicoes {
            double nomeTop, nomeLeft, enderecoTop, legendaTop;   // with address
            double nomeTopSem, nomeLeftSem, legendaTopSem;       // without
        };
        const TPosicoes recibo{61, 48, 74, 63, 71, 8, 61};
        const TPosicoes registro{59, 48, 72, 61, 68, 8, 59};
        const TPosicoes compensacao{63, 48, 76, 65, 72, 8, 61};
        const TPosicoes &p = s == kRecibo ? recibo : (s == kRegistro ? registro : compensacao);
        TQRPrintable *nome = b.Campo(N("txtNomeCedente", s));
        TQRPrintable *legenda = b.Campo(N("lblNomeCedente", s));
        const QString endereco = t.Cedente.EnderecoCedente;
        // Banestes never prints the address in its compensation part.
        const bool mostrar = !endereco.isEmpty() && !(v == vbBanestes && s == kCompensacao);
        Define(N("txtEnderecoCedente", s), mostrar ? endereco : QString());
        Mostra(N("txtEnderecoCedente", s), mostrar);
        // Both branches set the name and caption positions in full, so filling the same layout
        // again with or without an address does not inherit the earlier arrangement.
        if (mostrar) {
            nome->Top = p.nomeTop;
            nome->Left = p.nomeLeft;
            b.Campo(N("txtEnderecoCedente", s))->Top = p.enderecoTop;
            legenda->Top = p.legendaTop;
        } else {
            nome->Top = p.nomeTopSem;
            nome->Left = p.nomeLeftSem;
            legenda->Top = p.legendaTopSem;
        }
    }

    // --- step 6: typed line of the payer's receipt ----------------------

    void LinhaDigitavelRecibo()
    {
        // Caixa has a separate field for this line in the payer's receipt and fills it without
        // looking at the beneficiary's setting.
        if (v == vbCaixa) {
            Define(QStringLiteral("txtLinhaDigitavel4"), t.CodigoBarra().LinhaDigitavel());
            return;
        }
        if (v == vbSemRegistro)
            return;
        // The setting swaps two headings of the receipt: with "1" the typed line appears with
        // lblReciboPagador, otherwise lblReciboSacado stands alone. Each branch sets all three
        // fields, so exactly one heading is visible.
        if (t.Cedente.LinhaDigitavelRecibPagador == QLatin1String("1")) {
            Define(QStringLiteral("txtLinhaDigitavel"), t.CodigoBarra().LinhaDigitavel());
            Mostra(QStringLiteral("txtLinhaDigitavel"), true);
            Define(QStringLiteral("lblReciboPagador"), QStringLiteral("Recibo Pagador"));
            Mostra(QStringLiteral("lblReciboPagador"), true);
            Mostra(QStringLiteral("lblReciboSacado"), false);
        } else {
            Define(QStringLiteral("txtLinhaDigitavel"), QString());
            Mostra(QStringLiteral("txtLinhaDigitavel"), false);
            Define(QStringLiteral("lblReciboPagador"), QString());
            Mostra(QStringLiteral("lblReciboPagador"), false);
            Mostra(QStringLiteral("lblReciboSacado"), true);
        }
    }

    // --- steps 7 to 11 --------------------------------------------------

    void PartesInferiores(const QString &s)
    {
        // CaixasCentrais has to run before ColunaDireita, which in one case blanks the wallet
        // field written there. The registration part is left out of the last step.
        CabecalhoInstrucoes(s);
        CaixasCentrais(s);
        ColunaDireita(s);
        Pagador(s);
        if (s != kRegistro)
            Avalista(s);
    }

    void CabecalhoInstrucoes(const QString &s)
    {
        const bool sacador = t.Cedente.ContaBancaria.BoletoResponsabilidade == QLatin1String("S");
        QString texto;
        if (v == vbCaixa) {
            if (sacador)
                texto = s == kRegistro ? QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista.)")
                                       : QStringLiteral("Instruções (Texto de Responsabilidade do Sacador/Avalista)");
            else
                texto = QStringLiteral("Instruções (Texto de Responsabilidade do Beneficiário)");
        } else {
            texto = sacador ? QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                             "responsabilidade do Sacador/Avalista.)")
                            : QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                             "responsabilidade do beneficiário.)");
        }
        Define(N("lblInstrucoes", s), texto);
    }

    void CaixasCentrais(const QString &s)
    {
        // On the unregistered page, a bank 399 title without registration leaves species,
        // acceptance and processing date blank, while document date and number still print.
        const bool esvazia = v == vbSemRegistro && semRegistro399;
        Define(N("txtDataDocumento", s), Data(t.DataDocumento));
        Define(N("txtNumeroDocumento", s), t.NumeroDocumento);
        // The three field names differ in letter case (txtCIP, txtCip2, txtCIP3) and the lookup is
        // case-sensitive, so the suffix helper cannot build them.
        if (v == vbPrincipal || v == vbBanestes)
            Define(s == kRecibo ? QStringLiteral("txtCIP") : (s == kRegistro ? QStringLiteral("txtCip2")
                                                                              : QStringLiteral("txtCIP3")),
                   cip);
        QString especieTexto = especie;
        // This replaces the species delivered by FormatarBoleto, but the blanking rule above still
        // wins over it.
        if (Tabelas() && codigo == QLatin1String("399"))
            especieTexto = QStringLiteral("PD");
        Define(N("txtEspecieDocumento", s), esvazia ? QString() : especieTexto);
        Define(N("txtAceite", s),
               esvazia ? QString() : (t.AceiteDocumento == adSim ? QStringLiteral("S") : QStringLiteral("N")));
        Define(N("txtDataProcessamento", s), esvazia ? QString() : Data(hoje));
        Define(N("txtNossoNumero", s), nossoNumero);
        Define(N("txtUsoBanco", s), usoBanco);
        Define(N("txtEspecieMoeda", s), Moeda());
        Define(N("txtQuantidadeMoeda", s), QString());
        Define(N("txtValorMoeda", s), QString());
        Define(N("txtValorDocumento", s), Valor(t.ValorDocumento));
        b.Memo(N("txtInstrucoes", s))->Lines = instrucoes;
        if (v == vbBanestes)
            Define(s == kRecibo ? QStringLiteral("txtChaveASBACE1") : N("txtChaveASBACE", s),
                   QStringLiteral("CHAVE ASBACE: ") + t.ChaveASBACE);
        // Tested on the wallet text after FormatarBoleto has received it, so a change there can
        // decide whether "RCR" appears.
        const bool rcr = Tabelas() && codigo == QLatin1String("033") && carteira == QLatin1String("101");
        Define(N("txtCarteira", s), rcr ? QStringLiteral("RCR") : carteira);
    }

    void ColunaDireita(const QString &s)
    {
        // Unregistered titles of bank 341 on the main page print no wallet, amounts or captions
        // for other deductions and additions. The wallet was written by CaixasCentrais just before
        // and is cleared here.
        if (Principal() && codigo == QLatin1String("341") && t.CobrancaRegistrada == 0) {
            Define(N("txtCarteira", s), QString());
            Define(N("txtValorDescontoAbatimento", s), QString());
            Define(N("txtValorCobrado", s), QString());
            Define(N("txtValorMoraMultaB", s), QString());
            Define(N("lblOutrasDeducoes", s), QString());
            Define(N("lblOutrosAcrescimos", s), QString());
        } else {
            // Zero and negative amounts print as an empty box, not as 0,00, unlike the document
            // value, which is printed as it is.
            auto positivo = [](Currency c) { return c > Currency() ? Valor(c) : QString(); };
            Define(N("txtValorDescontoAbatimento", s), positivo(t.DescontoAbatimento));
            Define(N("txtValorCobrado", s), positivo(t.ValorCobrado));
            Define(N("txtValorMoraMultaB", s), positivo(t.ValorOutrosCreditos));
        }
        Define(N("txtValorDescontoAbatimentoB", s), QString());
        Define(N("txtValorMoraMulta", s), QString());
    }

    void Pagador(const QString &s)
    {
        const TkzPessoa &p = t.Sacado;
        Define(N("txtSacadoNome", s), p.Nome.toUpper());
        QString inscricao;
        // The masks put punctuation into bare digits: 12345678901 becomes 123.456.789-01 as a CPF,
        // and 12345678000195 becomes 12.345.678/0001-95 as a CNPJ. The backslashes mark the signs
        // as literals. Another kind of registration prints unformatted and without a prefix.
        switch (p.TipoInscricao) {
        case tiPessoaFisica:
            inscricao = QStringLiteral("CPF: ") + FormatarMascara(QStringLiteral("!000\\.000\\.000\\-00;0; "), p.NumeroCPFCGC);
            break;
        case tiPessoaJuridica:
            inscricao = QStringLiteral("CNPJ: ")
                        + FormatarMascara(QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; "), p.NumeroCPFCGC);
            break;
        case tiOutro:
            inscricao = p.NumeroCPFCGC;
            break;
        }
        Define(N("txtSacadoCPFCGC", s), inscricao);
        const TkzEndereco &e = p.Endereco;
        // The separators are fixed: "Rua A", "10" and "Sala 2" give "RUA A, 10   SALA 2", and an
        // empty number or complement still leaves its comma or spaces.
        Define(N("txtSacadoRuaNumeroComplemento", s),
               (e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral("   ") + e.Complemento).toUpper());
        const QString separador = QStringLiteral("    ");
        Define(N("txtSacadoCEPBairroCidadeEstado", s),
               (FormatarMascara(QStringLiteral("00000-000;0; "), e.CEP) + separador + e.Bairro + separador + e.Cidade
                + separador + e.Estado)
                   .toUpper());
        // Unlike the boxes emptied in CaixasCentrais, this one is blank for unregistered 399
        // titles on the main page too; otherwise it repeats the nosso número.
        const bool semBaixa = Tabelas() && semRegistro399;
        Define(N("txtCodigoBaixa", s), semBaixa ? QString() : nossoNumero);
    }

    void Avalista(const QString &s)
    {
        const TkzPessoa &a = t.SacadoAvalista;
        // Without a guarantor name the caption is emptied together with the two values, so no lone
        // caption prints; a number without a name is not shown.
        if (!a.Nome.isEmpty()) {
            Define(N("txtSacadoAvalistaNome", s), a.Nome.toUpper());
            Define(N("txtSacadoAvalistaCPFCGC", s),
                   QStringLiteral("CNPJ: ")
                       + FormatarMascara(QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; "), a.NumeroCPFCGC));
        } else {
            Define(N("lblSacadoAvalista", s), QString());
            Define(N("txtSacadoAvalistaNome", s), QString());
            Define(N("txtSacadoAvalistaCPFCGC", s), QString());
        }
    }

    TkzTitulo &t;
    TBoletoLayout &b;
    const TVarianteBoleto v;
    const QString codigo;
    const QString correspondente;
    const TDateTime hoje;
    bool semRegistro399 = false;

    // Results of the first two steps. The part routines only read them, which is why the same
    // values appear in all the parts of one page.
    QString agenciaCodigo;
    QString nossoNumero;
    QString carteira;
    QString especie;
    QString usoBanco;
    QString cip;
    QStringList instrucoes;
};

} // namespace

void PreencherLayoutBoleto(TkzTitulo &titulo, TBoletoLayout &boleto)
{
    TPreenchimento(titulo, boleto).Executar();
}
