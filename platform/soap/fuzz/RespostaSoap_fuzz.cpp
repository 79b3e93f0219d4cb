// libFuzzer target over the SOAP reply reader: the input is a reply body to
// an operation whose result is a record with every kind of field (a nested
// record, lists of records and of text, an enumeration). Any outcome but a
// result or one of the run time's errors is a fault.

#include "platform/soap/SoapXml.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace {

const QString kSvc = QStringLiteral("http://tempuri.org/");
const QString kTipos = QStringLiteral("urn:t");

const TSoapOperacao &Registra()
{
    TSoapRegistroInterfaces &i = TSoapRegistroInterfaces::Instancia();
    i.RegisterInterface(QStringLiteral("IFuzz"), kSvc, QStringLiteral("utf-8"));
    i.RegisterInvokeOptions(QStringLiteral("IFuzz"), true);
    TSoapOperacao op;
    op.Nome = QStringLiteral("Op");
    op.Retorno = {QStringLiteral("OpResult"), TSoapTipoCampo::Registro, kTipos, QStringLiteral("R"), true, {}};
    i.RegisterMethodInfo(QStringLiteral("IFuzz"), op);
    TSoapRegistroTipos &t = TSoapRegistroTipos::Instancia();
    t.RegisterXSInfo(TSoapTipoEnum{kTipos, QStringLiteral("E"), {QStringLiteral("A"), QStringLiteral("B")}});
    t.RegisterXSInfo(TSoapTipoLista{kTipos, QStringLiteral("ArrayOfR"), TSoapTipoCampo::Registro, kTipos, QStringLiteral("R")});
    t.RegisterXSInfo(TSoapTipoLista{kTipos, QStringLiteral("ArrayOfstring"), TSoapTipoCampo::Texto, {}, {}});
    TSoapTipoRegistro r{kTipos, QStringLiteral("R"), {}};
    const TSoapTipoCampo tipos[] = {TSoapTipoCampo::Texto, TSoapTipoCampo::Int32, TSoapTipoCampo::Int64,
                                    TSoapTipoCampo::Booleano, TSoapTipoCampo::Double, TSoapTipoCampo::Decimal,
                                    TSoapTipoCampo::DataHora, TSoapTipoCampo::Bytes, TSoapTipoCampo::Qualquer};
    for (TSoapTipoCampo k : tipos)
        r.Campos.push_back({NomeXsd(k), k, {}, {}, false, true, false, false, false, {}});
    r.Campos.push_back({QStringLiteral("e"), TSoapTipoCampo::Enumeracao, kTipos, QStringLiteral("E"), false, false, false, false, false, {}});
    r.Campos.push_back({QStringLiteral("r"), TSoapTipoCampo::Registro, kTipos, QStringLiteral("R"), false, true, false, false, false, {}});
    r.Campos.push_back({QStringLiteral("l"), TSoapTipoCampo::Lista, kTipos, QStringLiteral("ArrayOfR"), false, true, false, false, false, {}});
    r.Campos.push_back({QStringLiteral("s"), TSoapTipoCampo::Lista, kTipos, QStringLiteral("ArrayOfstring"), false, true, false, true, false, {}});
    t.RegisterXSClass(r);
    return *i.InterfaceExigida(QStringLiteral("IFuzz")).Operacao(u"Op");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const TSoapOperacao &op = Registra();
    static const TSoapInterface &itf = TSoapRegistroInterfaces::Instancia().InterfaceExigida(QStringLiteral("IFuzz"));
    const int vivos = TSoapObjeto::Vivos();
    try {
        const TSoapValor v = LeRespostaSoap(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
                                            itf, op, 64);
        (void)v;
    } catch (const ESoapError &) {
    }
    // The same bytes as an RPC reply: references followed, none left dangling.
    try {
        const TRespostaRpc r = LeRespostaRpc(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
                                             itf, op, 64);
        (void)r;
    } catch (const ESoapError &) {
    }
    // Nothing read survives the call: no object is left behind.
    if (TSoapObjeto::Vivos() != vivos)
        __builtin_trap();
    return 0;
}
