#include "ws-clients/ContratosSoap.h"

#include "frame/ConfiguracaoInstalacao.h"
#include "frame/placeholders/ServicosVizinhos.h"
#include "ws-clients/ContratosDados.h"

extern const TContratoDados kContratoTms;

namespace {

QString Utf8(const char *texto) { return QString::fromUtf8(texto); }

QString ComFirma(const char *texto, const QString &firma)
{
    return Utf8(texto).replace(QStringLiteral("{firma}"), firma);
}

TDescritoresContrato Descritores(const TContratoDados &dados, const TNamespacesTms &ns)
{
    TDescritoresContrato d;
    for (size_t i = 0; i < dados.NumNamespaces; ++i) {
        const TNsDado &n = dados.Namespaces[i];
        QString uri;
        switch (n.Espaco) {
        case TNsDado::Contrato: uri = ns.PrefixoContrato + ComFirma(n.Caminho, ns.Firma); break;
        case TNsDado::Arrays: uri = ns.HostEsquema + QStringLiteral("/2003/10/Serialization/Arrays"); break;
        case TNsDado::Mensagem: uri = ns.HostEsquema + QStringLiteral("/Message"); break;
        }
        d.Namespaces.emplace_back(Utf8(n.Chave), uri);
    }
    for (size_t i = 0; i < dados.NumDeclaracoes; ++i) {
        const TDeclaracaoDado &t = dados.Declaracoes[i];
        const QString nsTipo = d.Namespace(Utf8(t.NsChave));
        switch (t.Declaracao) {
        case TDeclaracaoDado::Enumeracao: {
            TSoapTipoEnum e{nsTipo, Utf8(t.Nome), {}};
            for (size_t v = 0; v < t.NumValores; ++v)
                e.Valores << ComFirma(t.Valores[v], ns.Firma);
            d.Enumeracoes.push_back(std::move(e));
            break;
        }
        case TDeclaracaoDado::Lista:
            d.Listas.push_back({nsTipo, Utf8(t.Nome), t.TipoItem, *t.NsItem ? d.Namespace(Utf8(t.NsItem)) : QString(),
                                Utf8(t.NomeItem)});
            break;
        case TDeclaracaoDado::Bytes: d.Bytes.emplace_back(nsTipo, Utf8(t.Nome)); break;
        case TDeclaracaoDado::Registro: {
            TSoapTipoRegistro r{nsTipo, Utf8(t.Nome), {}};
            for (size_t c = 0; c < t.NumCampos; ++c) {
                const TCampoDado &f = t.Campos[c];
                TSoapCampo campo;
                campo.Nome = Utf8(f.Nome);
                campo.Tipo = f.Tipo;
                campo.NsTipo = *f.NsChave ? d.Namespace(Utf8(f.NsChave)) : QString();
                campo.NomeTipo = Utf8(f.NomeTipo);
                campo.Obrigatorio = f.Marcas & TCampoDado::Obrigatorio;
                // Text, records, lists and any values may travel as nil without a mark.
                campo.Nulavel = (f.Marcas & TCampoDado::Nulavel) || f.Tipo == TSoapTipoCampo::Texto
                                || f.Tipo == TSoapTipoCampo::Registro || f.Tipo == TSoapTipoCampo::Lista
                                || f.Tipo == TSoapTipoCampo::Qualquer;
                campo.NaoQualificado = f.Marcas & TCampoDado::NaoQualificado;
                campo.EmLinha = f.Marcas & TCampoDado::EmLinha;
                campo.Referencia = f.Marcas & TCampoDado::Referencia;
                campo.NomeItem = Utf8(f.NomeItem);
                r.Campos.push_back(std::move(campo));
            }
            d.Registros.push_back(std::move(r));
            break;
        }
        }
    }
    return d;
}

} // namespace

QString TDescritoresContrato::Namespace(const QString &chave) const
{
    for (const auto &[k, uri] : Namespaces)
        if (k == chave)
            return uri;
    throw ESoapTipo(QStringLiteral("Namespace sem chave registrada: %1.").arg(chave));
}

TNamespacesTms NamespacesTms(const QHash<QString, QString> &configuracao)
{
    TNamespacesTms ns;
    const auto le = [&configuracao](const char *chave, QString &destino) {
        const QString valor = configuracao.value(QLatin1String(chave)).trimmed();
        if (!valor.isEmpty())
            destino = valor;
    };
    le("TmsServico", ns.Servico);
    le("TmsPrefixoContrato", ns.PrefixoContrato);
    le("TmsHostEsquema", ns.HostEsquema);
    le("TmsFirma", ns.Firma);
    if (!ns.Servico.endsWith(u'/') || !ns.PrefixoContrato.endsWith(u'/'))
        throw ESoapTipo(QStringLiteral("O namespace do serviço e o prefixo dos contratos de dados terminam com \"/\"."));
    if (ns.Firma.contains(u'/') || ns.Firma.contains(u' '))
        throw ESoapTipo(QStringLiteral("O segmento da firma não pode ter \"/\" nem espaços: %1.").arg(ns.Firma));
    return ns;
}

TDescritoresContrato DescritoresTms(const TNamespacesTms &ns) { return Descritores(kContratoTms, ns); }

void RegistraContratosSoap(const TNamespacesTms &tms)
{
    const TDescritoresContrato d = DescritoresTms(tms);
    TSoapRegistroTipos &tipos = TSoapRegistroTipos::Instancia();
    for (const TSoapTipoRegistro &r : d.Registros)
        tipos.RegisterXSClass(r);
    for (const TSoapTipoLista &l : d.Listas)
        tipos.RegisterXSInfo(l);
    for (const TSoapTipoEnum &e : d.Enumeracoes)
        tipos.RegisterXSInfo(e);
}

void RegistraContratosSoap() { RegistraContratosSoap(NamespacesTms(LeConfiguracaoSoap().Namespaces)); }
