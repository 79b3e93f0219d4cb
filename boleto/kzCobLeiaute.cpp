/*
 * Builds and takes apart the fixed-width records of collection files by walking tables of fields.
 * MontarRegistro gets the text of each row, fits it through Ajustado and appends it; LerRegistro
 * cuts each row's positions out of a line and hands them to the row's reader. The converters from
 * file text raise EConvertError, which LerRegistro raises again with the place in the file.
 * VerificarRetorno belongs before LerRegistro, because a line that is too short would give short
 * fields without any error. Nothing is kept between calls.
 */
#include "boleto/kzCobLeiaute.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"

namespace kzcob {

namespace {

// For "123" in five positions the four cases give "00123", "123  ", "  123" and "12300". Constants
// pass through here too, so they are upper-cased and cleaned like any value.
QString Ajustado(const QString &valor, int tamanho, TkzAjuste ajuste)
{
    switch (ajuste) {
    case TkzAjuste::Zeros: return FormatarCampo(valor, tamanho, false, QLatin1Char('0'));
    case TkzAjuste::Brancos: return FormatarCampo(valor, tamanho, true, QLatin1Char(' '));
    case TkzAjuste::BrancosDireita: return FormatarCampo(valor, tamanho, false, QLatin1Char(' '));
    case TkzAjuste::ZerosDireita: return FormatarCampo(valor, tamanho, true, QLatin1Char('0'));
    }
    // Reached only by a value outside the enumeration; the empty text then fails the position or
    // the width check of MontarRegistro.
    return QString();
}

// ASCII digits only: a sign, a blank or an empty text is refused here, before toInt could turn it
// into a number or a silent 0.
bool SoDigitos(const QString &texto)
{
    if (texto.isEmpty()) return false;
    for (QChar c : texto) {
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    }
    return true;
}

} // namespace

void RecusarLinhaRetorno(int numeroLinha, const QString &motivo)
{
    // The reason is put in last, so a percent sign inside it is not taken for a placeholder.
    throw Exception(QStringLiteral("Arquivo de retorno recusado, linha %1: %2").arg(numeroLinha).arg(motivo));
}

QString MontarRegistro(std::span<const TkzCampoSaida> leiaute, const TkzRegistroSaida &origem, int largura)
{
    // Each fitted value has exactly its row's length, so the length so far tells where the next
    // row must start: after rows of 1 and 8 positions it is 9, and the next must say 10.
    QString registro;
    registro.reserve(largura);
    for (const TkzCampoSaida &campo : leiaute) {
        // A layout fault must never reach a bank as a shifted record.
        if (campo.inicio != registro.size() + 1 || campo.tamanho <= 0)
            throw Exception(QStringLiteral("Leiaute de registro inválido: o campo da posição %1 deveria começar na posição %2")
                                .arg(campo.inicio)
                                .arg(registro.size() + 1));
        const QString valor = campo.fonte ? campo.fonte(origem) : QString::fromUtf8(campo.fixo);
        registro += Ajustado(valor, campo.tamanho, campo.ajuste);
    }
    // The loop checks only where fields start; a table that stops early or runs past the width
    // shows up here.
    if (registro.size() != largura)
        throw Exception(QStringLiteral("Leiaute de registro inválido: %1 posições em vez de %2")
                            .arg(registro.size())
                            .arg(largura));
    return registro;
}

// Rows are read in table order into the same title. When one raises, the fields read before it
// stay changed in the title.
void LerRegistro(std::span<const TkzCampoEntrada> leiaute, const QString &linha, int numeroLinha,
                 TkzTitulo &titulo)
{
    for (const TkzCampoEntrada &campo : leiaute) {
        try {
            campo.ler(titulo, Posicoes(linha, campo.inicio, campo.tamanho));
        } catch (const EConvertError &e) {
            // Raised again as the same type, so a caller's handler for EConvertError still works.
            // The end position is inclusive: 6 characters from 111 are reported as 111-116.
            throw EConvertError(QStringLiteral("Linha %1, posições %2-%3 (%4): %5")
                                    .arg(numeroLinha)
                                    .arg(campo.inicio)
                                    .arg(campo.inicio + campo.tamanho - 1)
                                    .arg(QString::fromUtf8(campo.nome), e.Message()));
        }
    }
}

QString DataDdmmaa(TDateTime data) { return FormatDateTime(QStringLiteral("ddmmyy"), data); }

QString DataDdmmaaaa(TDateTime data) { return FormatDateTime(QStringLiteral("ddmmyyyy"), data); }

// InscricaoDoArquivo reads these codes back; "03" returns as tiOutro.
QString InscricaoCnab400(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return QStringLiteral("01");
    case tiPessoaJuridica: return QStringLiteral("02");
    case tiOutro: break;
    }
    return QStringLiteral("03");
}

QString AceiteDoTitulo(const TkzTitulo &titulo)
{
    return QString(titulo.AceiteDocumento == adSim ? QLatin1Char('A') : QLatin1Char('N'));
}

// The parts are joined untrimmed, so an empty number leaves two blanks in the middle; blanks at
// the ends go when the field is fitted.
QString EnderecoDoSacado(const TkzTitulo &titulo)
{
    const TkzEndereco &e = titulo.Sacado.Endereco;
    return e.Rua + QLatin1Char(' ') + e.Numero + QLatin1Char(' ') + e.Complemento;
}

TTipoInscricao InscricaoDoArquivo(const QString &texto)
{
    if (texto == QLatin1String("1") || texto == QLatin1String("01")) return tiPessoaFisica;
    if (texto == QLatin1String("2") || texto == QLatin1String("02")) return tiPessoaJuridica;
    return tiOutro;
}

QString DataArquivo6(TDateTime data)
{
    return data.IsZero() ? QStringLiteral("000000") : DataDdmmaa(data);
}

// 1234.56 in 13 positions is 123456 cents, 6 digits, and gets 7 zeros: "0000000123456". The size
// check must come before the padding, whose count would otherwise be negative.
QString ValorCentavos(Currency valor, int tamanho, const TkzTitulo &titulo)
{
    const std::int64_t centavos = valor.CentsHalfAwayFromZero();
    const QString digitos = QString::number(centavos);
    // Cut to its last digits, an amount would reach the bank as another one.
    if (centavos < 0 || digitos.size() > tamanho)
        throw Exception(QStringLiteral("O valor %1 não cabe no arquivo remessa - Nosso número: %2 / Seu número: %3")
                            .arg(FormatCurr(QStringLiteral("#,##0.00"), valor), titulo.NossoNumero,
                                 titulo.SeuNumero));
    return QString(tamanho - digitos.size(), QLatin1Char('0')) + digitos;
}

int NumeroDoArquivo(const QString &texto)
{
    // Nine digits always fit an int, ten may not. Leading zeros count, so ten zeros are refused as
    // well.
    if (!SoDigitos(texto) || texto.size() > 9)
        throw EConvertError(QStringLiteral("'%1' não é um número válido").arg(texto));
    return texto.toInt();
}

Currency ValorDoArquivo(const QString &texto)
{
    // Fifteen digits stay well inside the 64 bits of toLongLong. "0000000123456" is read as
    // 1234.56.
    if (!SoDigitos(texto) || texto.size() > 15)
        throw EConvertError(QStringLiteral("'%1' não é um valor válido").arg(texto));
    return Currency::FromCents(texto.toLongLong());
}

namespace {

// The exact length is required first, since mid would quietly return shorter parts.
TDateTime Data(const QString &texto, int tamanhoAno)
{
    if (texto.size() != 4 + tamanhoAno || !SoDigitos(texto))
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(texto));
    const int dia = texto.mid(0, 2).toInt();
    const int mes = texto.mid(2, 2).toInt();
    int ano = texto.mid(4).toInt();
    // "69" becomes 2069 and "70" becomes 1970.
    if (tamanhoAno == 2) ano += ano > 69 ? 1900 : 2000;
    try {
        return EncodeDate(ano, mes, dia);
    } catch (const EConvertError &) {
        // Digits that form no date, such as "310224", are reported with the file's own text.
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(texto));
    }
}

} // namespace

TDateTime DataDoArquivo(const QString &texto) { return Data(texto, 2); }

TDateTime DataDoArquivo8(const QString &texto) { return Data(texto, 4); }

TDateTime DataCreditoDoArquivo(const QString &texto)
{
    const QString t = texto.trimmed();
    // The zeros must fill the whole field: "0000" followed by two blanks is not taken for an
    // absent date and is refused below.
    if (t.isEmpty() || t == QString(texto.size(), QLatin1Char('0'))) return TDateTime();
    return texto.size() == 8 ? DataDoArquivo8(texto) : DataDoArquivo(texto);
}

void VerificarRetorno(const QStringList &linhas, int largura, int posicaoTipo, QChar tipoTrailer,
                      int inicioContagem, int tamanhoContagem)
{
    // Every width is checked before the trailer is looked at, so the fixed positions read from the
    // last line exist.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString &linha = linhas.at(i);
        const int numeroLinha = int(i + 1);
        if (linha.size() != largura)
            RecusarLinhaRetorno(numeroLinha, QStringLiteral("o registro tem %1 caracteres; o leiaute tem %2.")
                                          .arg(linha.size())
                                          .arg(largura));
        for (qsizetype p = 0; p < linha.size(); ++p) {
            const char16_t u = linha.at(p).unicode();
            if (u < 0x20 || u == 0x7F)
                RecusarLinhaRetorno(numeroLinha, QStringLiteral("caractere de controle na posição %1.").arg(p + 1));
        }
    }
    const int total = int(linhas.size());
    // The count is tested first, as last() needs a list that is not empty.
    if (total < 2 || linhas.last().at(posicaoTipo - 1) != tipoTrailer)
        RecusarLinhaRetorno(total, QStringLiteral("o arquivo termina sem o seu trailer."));
    const QString sequencia = Posicoes(linhas.last(), inicioContagem, tamanhoContagem);
    // Header and trailer count too: "000012" matches a file of 12 lines. Digits too many for an
    // int convert to 0, which cannot equal a total of 2 or more.
    if (!SoDigitos(sequencia) || sequencia.toInt() != total)
        RecusarLinhaRetorno(total, QStringLiteral("o trailer conta %1 registros, mas o arquivo tem %2.")
                                .arg(sequencia)
                                .arg(total));
}

} // namespace kzcob
