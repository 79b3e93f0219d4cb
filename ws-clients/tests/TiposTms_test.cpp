// The data types, list types and result wrappers of the transport-management
// contract: counts, field order, and records written and read through a
// loopback server.

#include "ws-clients/ContratosSoap.h"

#include "platform/soap/SoapCliente.h"
#include "platform/soap/tests/ServidorSoapTeste.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

using korvatest::TPedido;
using korvatest::TServidorSoap;

namespace {

const QString kZov = QStringLiteral("ZOV.WebService");

struct Contagem {
    int tipos = 0;
    int listas = 0;
};

TEST(TiposTms, Counts)
{
    const TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
    std::map<QString, QString> chavePorUri;
    for (const auto &[chave, uri] : d.Namespaces)
        chavePorUri[uri] = chave;

    std::map<QString, Contagem> porNamespace;
    int registros = 0, campos = 0, retornos = 0, paginas = 0;
    for (const TSoapTipoRegistro &r : d.Registros) {
        const QString chave = chavePorUri.at(r.Ns);
        ++porNamespace[chave].tipos;
        if (chave == kZov) {
            retornos += r.NomeXml.startsWith(QStringLiteral("RetornoOf"));
            paginas += r.NomeXml.startsWith(QStringLiteral("PaginacaoOf"));
        } else {
            ++registros;
            campos += int(r.Campos.size());
        }
    }
    for (const TSoapTipoLista &l : d.Listas)
        ++porNamespace[chavePorUri.at(l.Ns)].listas;
    EXPECT_EQ(d.Registros.size(), 295u);
    EXPECT_EQ(registros, 227);
    EXPECT_EQ(retornos, 49);
    EXPECT_EQ(paginas, 19);
    EXPECT_EQ(campos, 2256);
    EXPECT_EQ(d.Listas.size(), 108u);

    // Data types and list types by namespace.
    const std::map<QString, std::pair<int, int>> esperado = {
        {"ObjetosDeValor", {5, 1}}, {"CTe", {1, 1}}, {"MDFe", {2, 2}}, {"WebService", {5, 0}},
        {"WebService.Carga", {40, 12}}, {"WebService.Carga.Agrupamento", {3, 2}}, {"WebService.Carga.Resumo", {3, 2}},
        {"WebService.CargaCancelamento", {5, 3}}, {"WebService.Carregamento.EncaixeRetira", {3, 2}},
        {"WebService.CTe", {17, 11}}, {"WebService.GestaoPatio", {1, 1}}, {"WebService.MDFe", {4, 1}},
        {"WebService.NFe", {1, 1}}, {"WebService.Ocorrencia", {2, 1}}, {"WebService.Pedido", {4, 3}},
        {"WebService.Rest", {3, 2}}, {"WebService.Rest.Firma", {2, 2}}, {"Radiziroda.Carga", {33, 17}},
        {"Radiziroda.Carga.MontagemCarga", {1, 1}}, {"Radiziroda.ConfiguracaoContabil", {2, 1}},
        {"Radiziroda.CTe", {34, 19}}, {"Radiziroda.Documentos", {2, 2}}, {"Radiziroda.Escrituracao", {1, 0}},
        {"Radiziroda.Filial", {1, 0}}, {"Radiziroda.Financeiro", {3, 0}}, {"Radiziroda.Frete", {4, 1}},
        {"Radiziroda.Frota", {8, 2}}, {"Radiziroda.ICMS", {1, 0}}, {"Radiziroda.ISS", {1, 0}},
        {"Radiziroda.Localidade", {4, 0}}, {"Radiziroda.Logistica", {2, 1}}, {"Radiziroda.NFe", {9, 7}},
        {"Radiziroda.Pedido", {12, 5}}, {"Radiziroda.Pessoas", {6, 1}}, {"Radiziroda.Produtos", {1, 0}},
        {"Radiziroda.Usuarios", {1, 0}}, {"Radiziroda.Enumeradores", {0, 1}}, {"ZOV.WebService", {68, 0}},
        {"Serialization.Arrays", {0, 3}},
    };
    for (const auto &[chave, n] : esperado) {
        SCOPED_TRACE(chave.toStdString());
        EXPECT_EQ(porNamespace[chave].tipos, n.first);
        EXPECT_EQ(porNamespace[chave].listas, n.second);
    }

    const auto numCampos = [&d](const char *ns, const char *nome) {
        const TSoapTipoRegistro *r = nullptr;
        for (const TSoapTipoRegistro &t : d.Registros)
            if (t.Ns == d.Namespace(QString::fromLatin1(ns)) && t.NomeXml == QLatin1String(nome))
                r = &t;
        return r ? int(r->Campos.size()) : -1;
    };
    EXPECT_EQ(numCampos("WebService.Carga", "CargaIntegracao"), 269);
    EXPECT_EQ(numCampos("WebService.CTe", "CTe"), 127);
    EXPECT_EQ(numCampos("Radiziroda.NFe", "NotaFiscal"), 90);
    EXPECT_EQ(numCampos("WebService.Carga", "Pedido"), 88);

    // Every reference names a type of its kind.
    std::set<std::pair<QString, QString>> regs, lists, enums;
    for (const TSoapTipoRegistro &r : d.Registros) regs.insert({r.Ns, r.NomeXml});
    for (const TSoapTipoLista &l : d.Listas) lists.insert({l.Ns, l.NomeXml});
    for (const TSoapTipoEnum &e : d.Enumeracoes) enums.insert({e.Ns, e.NomeXml});
    const auto resolve = [&](TSoapTipoCampo tipo, const QString &ns, const QString &nome) {
        switch (tipo) {
        case TSoapTipoCampo::Registro: return regs.count({ns, nome}) == 1;
        case TSoapTipoCampo::Lista: return lists.count({ns, nome}) == 1;
        case TSoapTipoCampo::Enumeracao: return enums.count({ns, nome}) == 1;
        default: return true;
        }
    };
    QStringList soltas;
    for (const TSoapTipoRegistro &r : d.Registros)
        for (const TSoapCampo &c : r.Campos)
            if (!resolve(c.Tipo, c.NsTipo, c.NomeTipo))
                soltas << r.NomeXml + u'.' + c.Nome;
    for (const TSoapTipoLista &l : d.Listas)
        if (!resolve(l.TipoItem, l.NsItem, l.NomeTipoItem))
            soltas << l.NomeXml;
    EXPECT_EQ(soltas, QStringList());
}

// Fields follow the code-point order of their names, except in the Booking
// types, whose order is their own, and five fields of four load records.
TEST(TiposTms, FieldOrderExceptions)
{
    const TDescritoresContrato d = DescritoresTms(TNamespacesTms{});
    const QString carga = d.Namespace(QStringLiteral("WebService.Carga"));
    QStringList foraDeOrdem;
    for (const TSoapTipoRegistro &r : d.Registros) {
        if (r.Ns == carga && r.NomeXml.startsWith(QStringLiteral("Booking")))
            continue;
        for (size_t i = 1; i < r.Campos.size(); ++i)
            if (r.Campos[i - 1].Nome >= r.Campos[i].Nome) // QString compares UTF-16 code points
                foraDeOrdem << r.NomeXml + u' ' + r.Campos[i - 1].Nome + u'>' + r.Campos[i].Nome
                                   + (r.Ns == carga ? QString() : QStringLiteral(" (") + r.Ns + u')');
    }
    foraDeOrdem.sort();
    EXPECT_EQ(foraDeOrdem.join(u'\n').toStdString(), "CargaCancelamento UsuarioERP>UsuarioDezevizarazor\n"
                                                    "CargaDocumentos ValorFreteRadiziroda>ValorFreteLiquido\n"
                                                    "CargaIntegracao NumeroPedidoRadiziroda>NumeroPedidoICT\n"
                                                    "CargaIntegracao Radiziroda>Embarque\n"
                                                    "Pedido Radiziroda>EmpresaResponsavel");

    // The Booking types: ten, every field required.
    int booking = 0;
    for (const TSoapTipoRegistro &r : d.Registros)
        if (r.Ns == carga && r.NomeXml.startsWith(QStringLiteral("Booking"))) {
            ++booking;
            for (const TSoapCampo &c : r.Campos)
                EXPECT_TRUE(c.Obrigatorio) << r.NomeXml.toStdString() << '.' << c.Nome.toStdString();
        }
    EXPECT_EQ(booking, 10);
}

} // namespace
