// libFuzzer target over the bill and tax code rules: any text (empty, huge,
// control characters, surrogates) must give a verdict or a conversion error,
// never a crash or a read past its end.

#include "payables/core/CodigoBarraArrecadacao.h"
#include "payables/core/CodigoBarraBoleto.h"
#include "payables/core/tests/RegistroMemoria.h"
#include "platform/rtl/Exceptions.h"

#include <cstddef>
#include <cstdint>

namespace {

// Turns each four bytes into one map row, up to eight rows; a tail shorter than four bytes is
// dropped.
QList<TConfigBoleto> MapaDe(const std::uint8_t *d, std::size_t n)
{
    static const char *const nomes[] = {"CODIGO_BANCO", "VALOR_DOCUMENTO", "CAMPO_LIVRE", "NOSSO_NUMERO",
                                        "MOEDA", "ID_TITULO_PAGAR_MODALIDADE", "NAO_EXISTE", ""};
    QList<TConfigBoleto> mapa;
    for (std::size_t i = 0; i + 4 <= n && mapa.size() < 8; i += 4) {
        TConfigBoleto l;
        l.Ordem = d[i] % 5;
        l.NomeCampo = QString::fromLatin1(nomes[d[i + 1] % 8]);
        // Reading the byte as signed gives -128 to 127, so negative positions and lengths are
        // tried too.
        l.Posicao = qint64(std::int8_t(d[i + 2]));
        l.Tamanho = qint64(std::int8_t(d[i + 3]));
        l.Tipo = d[i] & 1;
        mapa.append(l);
    }
    return mapa;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2) return 0;
    const std::uint8_t seletor = data[0];
    // At most 32 bytes, eight full rows, go to the map, and never more than the input still has.
    // With size 10 and a second byte of 40, seven bytes go to the map and one is left for the
    // text.
    const std::size_t tamanhoMapa = std::min<std::size_t>(data[1] % 33, size - 2);
    const QList<TConfigBoleto> mapa = MapaDe(data + 2, tamanhoMapa);
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data + 2 + tamanhoMapa),
                                            qsizetype(size - 2 - tamanhoMapa));
    const TAbaBoleto &aba = AbasBoleto().at(seletor % AbasBoleto().size());
    // A conversion error is an accepted answer; any other exception leaves the function and stops
    // the run.
    try {
        VerificaSaidaCodigoBoleto(aba, aba.Modalidades.first(), seletor & 0x80, texto, QString());
    } catch (const EConvertError &) {
    }
    try {
        TRegistroMemoria registro;
        // The same record is split into and then read back, so the field list works on whatever
        // the split wrote.
        DecompoeCodigoBarra(texto, mapa, (seletor >> 4) & 1, registro);
        const auto lista = CamposConfigBoleto(mapa, (seletor >> 4) & 1, registro);
        for (const TCampoBoleto &c : lista.Campos) SetaValorCampoBoleto(c, registro);
    } catch (const EConvertError &) {
    }
    const TDateTime emissao(double(seletor) * 100.0);
    ValidaCodBarraArrecadacao(texto, emissao);
    VencimentoCodBarraArrecadacao(texto, emissao);
    // left and mid stop at the end of short text. The last block takes all the rest, so it can
    // exceed twelve characters.
    QString blocos[4] = {texto.left(12), texto.mid(12, 12), texto.mid(24, 12), texto.mid(36)};
    VerificaSaidaBlocoArrecadacao(*AbaArrecadacao(41), true, 1 + seletor % 4, blocos);
    LinhaDigitavelParaCodBarra(texto);
    return 0;
}
