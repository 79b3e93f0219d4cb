#pragma once
// The two registries of the SOAP run time: wire types by namespace and XML
// name, and invokable interfaces by name. Contracts register themselves
// once, from the module's initialization; registering again what is
// already there changes nothing, and nothing here touches the network.
//
// Descriptors handed in are copied: a contract may build them on the stack.

#include "platform/soap/SoapTipos.h"

#include <QHash>
#include <QString>
#include <deque>
#include <vector>

struct TSoapParametro {
    QString Nome;
    TSoapTipoCampo Tipo = TSoapTipoCampo::Texto;
    QString NsTipo;   // namespace of the parameter's type (records, enumerations, lists, bytes)
    QString NomeTipo; // XML name of that type
    bool Nulavel = false;
    QString NomeItem; // a list parameter's item element name
    // RPC calls: an in-out parameter goes out and comes back, an out
    // parameter only comes back.
    enum Direcao { Entrada, EntradaSaida, Saida };
    Direcao Sentido = Entrada;
    bool NaoQualificado = false; // (unq): the element has no namespace
    bool EmLinha = false;        // (inline): a list's items without a wrapper
};

struct TSoapOperacao {
    QString Nome;
    std::vector<TSoapParametro> Parametros;
    // The return element: the operation's name followed by "Result",
    // optional and nillable.
    TSoapParametro Retorno;
    bool SemRetorno = false; // a procedure: the reply carries no result
};

struct TSoapInterface {
    QString Nome;
    QString Ns;
    QString Codificacao = QStringLiteral("utf-8");
    QString AcaoPadrao; // with the placeholder "%operationName%"
    bool Documento = false; // ioDocument: document/literal; otherwise RPC/encoded
    std::vector<TSoapOperacao> Operacoes;

    const TSoapOperacao *Operacao(QStringView nome) const;
    // The operation's SOAP action: the default action with the placeholder
    // replaced by the operation's name.
    QString Acao(const QString &operacao) const;
};

class TSoapRegistroTipos {
public:
    static TSoapRegistroTipos &Instancia();

    // A data type, or an element twin of one (same namespace and XML name,
    // no fields of its own): the twin resolves to the type it stands for.
    void RegisterXSClass(const TSoapTipoRegistro &tipo);
    void RegisterXSInfo(const TSoapTipoLista &tipo);
    void RegisterXSInfo(const TSoapTipoEnum &tipo);
    // The item element name of a list field (ArrayItemName).
    void RegisterExternalPropName(const QString &ns, const QString &nomeTipo, const QString &campo,
                                  const QString &nomeItem);

    const TSoapTipoRegistro *Registro(const QString &ns, const QString &nome) const;
    const TSoapTipoLista *Lista(const QString &ns, const QString &nome) const;
    const TSoapTipoEnum *Enumeracao(const QString &ns, const QString &nome) const;
    int Quantidade() const { return int(m_registros.size() + m_listas.size() + m_enums.size()); }

    // Raise ESoapTipo naming the missing type.
    const TSoapTipoRegistro &RegistroExigido(const QString &ns, const QString &nome) const;
    const TSoapTipoLista &ListaExigida(const QString &ns, const QString &nome) const;
    const TSoapTipoEnum &EnumeracaoExigida(const QString &ns, const QString &nome) const;

private:
    static QString Chave(const QString &ns, const QString &nome) { return ns + QChar(u'\x1f') + nome; }
    // Deques keep every descriptor where it is, so records may point at them.
    std::deque<TSoapTipoRegistro> m_registros;
    std::deque<TSoapTipoLista> m_listas;
    std::deque<TSoapTipoEnum> m_enums;
    QHash<QString, const TSoapTipoRegistro *> m_porNomeRegistro;
    QHash<QString, const TSoapTipoLista *> m_porNomeLista;
    QHash<QString, const TSoapTipoEnum *> m_porNomeEnum;
};

class TSoapRegistroInterfaces {
public:
    static TSoapRegistroInterfaces &Instancia();

    void RegisterInterface(const QString &nome, const QString &ns, const QString &codificacao);
    void RegisterDefaultSOAPAction(const QString &nome, const QString &acao);
    void RegisterInvokeOptions(const QString &nome, bool documento);
    // An operation with its parameters and return element; registering an
    // operation the interface already has changes nothing.
    void RegisterMethodInfo(const QString &nome, const TSoapOperacao &operacao);

    const TSoapInterface *Interface(const QString &nome) const;
    const TSoapInterface &InterfaceExigida(const QString &nome) const;
    int Quantidade() const { return int(m_interfaces.size()); }

private:
    TSoapInterface &Exige(const QString &nome);
    std::deque<TSoapInterface> m_interfaces;
};
