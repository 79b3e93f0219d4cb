#pragma once
// Record layouts of the collection files as tables: one row per field with
// its first position, its length, how it is fitted and where its value comes
// from. One writer builds a record from a table and one reader takes a
// record apart by one; every field of a written record goes through
// FormatarCampo, and a table that leaves a gap or overlaps is caught when it
// is used.

#include "boleto/kzCobRegras.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <span>

class TkzCobranca;

namespace kzcob {

// How a value is fitted to its positions (FormatarCampo's two options).
enum class TkzAjuste {
    Zeros,          // right-aligned, "0" on the left; a longer value keeps its end
    Brancos,        // left-aligned, blanks on the right; a longer value keeps its start
    BrancosDireita, // right-aligned, blanks on the left
    ZerosDireita,   // left-aligned, "0" on the right
};

// What a field's value is computed from.
struct TkzRegistroSaida {
    const TkzCobranca &cobranca;
    const TkzTitulo &titulo;
    const TkzClasseBancoCodigo &banco;
    int sequencia;   // the record's number in the file, the header being 1
};

using TkzFonteCampo = QString (*)(const TkzRegistroSaida &);

// Sources every layout uses.
inline const TkzContaBancaria &ContaDe(const TkzRegistroSaida &r) { return r.titulo.Cedente.ContaBancaria; }
inline QString NumeroDoRegistro(const TkzRegistroSaida &r) { return QString::number(r.sequencia); }

// A field written: a constant (fonte null; fixo, possibly empty for a filler)
// or a value from the title, the holder or the bank.
struct TkzCampoSaida {
    int inicio;   // 1-based
    int tamanho;
    TkzAjuste ajuste;
    TkzFonteCampo fonte;
    const char *fixo;
};

// The record of a table, exactly `largura` characters. A table whose fields
// do not follow each other from position 1 to `largura` raises an error
// naming the field.
QString MontarRegistro(std::span<const TkzCampoSaida> leiaute, const TkzRegistroSaida &origem, int largura);

// A field read into a title. `ler` receives the field's characters as they
// stand; a conversion it raises is reported with the line, the positions and
// the field's name.
struct TkzCampoEntrada {
    int inicio;   // 1-based
    int tamanho;
    const char *nome;
    void (*ler)(TkzTitulo &titulo, const QString &texto);
};

void LerRegistro(std::span<const TkzCampoEntrada> leiaute, const QString &linha, int numeroLinha,
                 TkzTitulo &titulo);

// The field at 1-based positions of a line.
inline QString Posicoes(const QString &linha, int inicio, int tamanho) { return linha.mid(inicio - 1, tamanho); }

// Values as the collection files write them.
QString DataDdmmaa(TDateTime data);
QString DataDdmmaaaa(TDateTime data);
QString DataArquivo6(TDateTime data);          // ddmmyy; "000000" for a zero date
QString InscricaoCnab400(TTipoInscricao tipo); // "01", "02", "03"
QString AceiteDoTitulo(const TkzTitulo &titulo);         // "A" or "N"
QString EnderecoDoSacado(const TkzTitulo &titulo);       // street, number and complement
// Whole cents, half away from zero, in exactly `tamanho` digits; a negative
// amount or one that does not fit raises an error naming the title.
QString ValorCentavos(Currency valor, int tamanho, const TkzTitulo &titulo);

// Values as the collection files carry them; anything else raises
// EConvertError.
int NumeroDoArquivo(const QString &texto);     // digits only
// "1" or "01" a person, "2" or "02" a company, anything else tiOutro.
TTipoInscricao InscricaoDoArquivo(const QString &texto);
Currency ValorDoArquivo(const QString &texto); // digits only, two implied decimals
// ddmmyy; a two-digit year above 69 is 19yy, any other 20yy.
TDateTime DataDoArquivo(const QString &texto);
TDateTime DataDoArquivo8(const QString &texto);   // ddmmyyyy
// A credit date of zeros or blanks is a title not credited (a confirmation,
// a refusal): no date, instead of refusing the whole file.
TDateTime DataCreditoDoArquivo(const QString &texto);

// The structural check every return reader makes before taking a title: a
// header first, every record of the layout's width and free of control
// characters, and a trailer (its record type `tipoTrailer` at
// `posicaoTipo`) whose count at `inicioContagem` is the file's record count.
// Refusals name the line.
void VerificarRetorno(const QStringList &linhas, int largura, int posicaoTipo, QChar tipoTrailer,
                      int inicioContagem, int tamanhoContagem);
[[noreturn]] void RecusarLinhaRetorno(int numeroLinha, const QString &motivo);

} // namespace kzcob
