#pragma once
// Unit U_Notify: the e-mail notification form and the request classes its
// callers fill. The module sends no e-mail: a notification becomes a row of
// KORVA.NOTIFICACAO (files in KORVA.NOTIFICACAO_ANEXO), marked not sent, for
// the suite's sending process.
//
// Ownership: a TNotificacoes owns its entity and attachments through shared
// pointers. The notifications the form builds from its grid share the form's
// attachment objects and point at the caller's entities without owning them,
// so releasing them never frees what the form or the caller still holds.

#include "forms-base/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <QList>
#include <QPair>
#include <QTreeWidget>
#include <QVariant>
#include <memory>

class TF_PesquisaGlobal2;

class TTag : public TObject {
public:
    const char *ClassNameRaw() const override { return "TTag"; }
    QVariant variavel;   // the tag text, "<CLIENTE_CNPJ>"
    QVariant valor;      // what replaces it
};

class TEntidade : public TObject {
public:
    const char *ClassNameRaw() const override { return "TEntidade"; }
    QVariant idEntidade;
    // Tag texts with their tags, in the order added.
    QList<QPair<QString, std::shared_ptr<TTag>>> ListaTags;

    void adicionarTag(std::shared_ptr<TTag> tag);
    void adicionarTag(const QVariant &variavel, const QVariant &valor);
};

class TAnexo : public TObject {
public:
    const char *ClassNameRaw() const override { return "TAnexo"; }
    QVariant nomeArquivo;      // name without folder
    QVariant caminhoArquivo;   // full path
    QVariant tamanhoArquivo;   // size text
    QVariant idEntidade;       // 0: every recipient
};

using TListaAnexos = QList<QPair<QString, std::shared_ptr<TAnexo>>>;
// The caller's recipients keyed by the entity key as text; not owned here.
using TListaEntidades = QList<QPair<QString, TEntidade *>>;

class TNotificacoes : public TObject {
public:
    TNotificacoes();
    const char *ClassNameRaw() const override { return "TNotificacoes"; }
    QVariant chave;
    QVariant tabela;
    QVariant remetente;
    QVariant destinatario;
    QVariant assunto;
    QVariant mensagem;
    QVariant nome;
    QVariant codigoEmpresa;
    QVariant idProcesso;
    TListaAnexos ListaAnexos;
    std::shared_ptr<TEntidade> Entidade;
};

using TListaNotificacoes = QList<QPair<QString, std::shared_ptr<TNotificacoes>>>;

// The attachment list: a name and a size column.
class TListView : public QTreeWidget, public TWinControl {
    KORVA_CLASS(TListView, TCustomListView)
public:
    TListView(TComponent *AOwner, TWinControl *parent);
    void AddLine(const QString &nome, const QString &tamanho);
    int Count() const { return topLevelItemCount(); }
    QString ItemCaption(int index) const;
    QString ItemSize(int index) const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    void DeleteItem(int index);
};

class TF_Notify : public TF_Single_Form5 {
    KORVA_CLASS(TF_Notify, TF_Single_Form5)
public:
    explicit TF_Notify(TComponent *AOwner);
    ~TF_Notify() override;

    // Controls the callers fill before showing.
    TEdit *edtAssunto;
    TMemo *meMensagens;

    TSpeedButton *btnEnviar;
    TPanel *pnlCabecalho;
    TLabel *lblRemetente;
    TComboBox *cmbRemetente;
    TLabel *lblAssunto;
    TButton *btnLocalizarAssunto;
    TPanel *pnlDestinatario;
    TDBGrid *grdDestinatario;
    TPanel *pnlBotoesDestinatario;
    TButton *btnEmailDestinatario;
    TButton *btnSelecionarTodos;
    TButton *btnDesmarcarTodos;
    TButton *btnInverterSelecao;
    TPanel *pnlAnexo;
    TListView *lvAnexos;
    TButton *btnAnexarArquivo;
    TButton *btnRemoverAnexo;
    TOpenDialog *OpenDialog1;
    std::unique_ptr<TQuery> qryDestinatario;
    std::unique_ptr<TUpdateSQL> updDestinatario;
    std::unique_ptr<TDataSource> dsDestinatario;
    std::unique_ptr<TQuery> qryRemetente;

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    TListaNotificacoes listaNotificacoes;
    TListaAnexos listaAnexos;
    const TListaEntidades *ListaEntidades = nullptr;
    std::shared_ptr<TNotificacoes> notificacoes;

    void gerenciarNotificacoes(double idTipoProcesso, const QString &tabela, const TListaEntidades &ListaEntidade,
                               double vCodigoEmpresa, bool vExibiListaAnexos);
    void alimentarGridDestinatario(const TListaEntidades &ListaEntidade);
    void alimentarListaNotificacoes();
    bool validarListaDeEmail(const TListaNotificacoes &pListaNotificacoes);
    bool notificar(const TListaNotificacoes &pListaNotificacoes);
    bool adicionarAnexo(const TAnexo &anexo, double idEntidade);
    void removerAnexo(const QString &arquivo);
    QString getTamanhoArquivoFormatado(const QString &Caminho);
    static qint64 TamanhoArquivoBytes(const QString &arquivo);
    QString SubstituiVariavelMensagem(const QList<QPair<QString, std::shared_ptr<TTag>>> &ListaTags,
                                      const QString &mensagemOriginal);

    void FormCreate(TObject *Sender);
    void FormShow(TObject *Sender);
    void btnEnviarClick(TObject *Sender);
    void btnEmailDestinatarioClick(TObject *Sender);
    void btnLocalizarAssuntoClick(TObject *Sender);
    void btnSelecionarTodosClick(TObject *Sender);
    void btnDesmarcarTodosClick(TObject *Sender);
    void btnInverterSelecaoClick(TObject *Sender);
    void btnAnexarArquivoClick(TObject *Sender);
    void btnRemoverAnexoClick(TObject *Sender);
    void lvAnexosDblClick(TObject *Sender);

    // The e-mail types: filling the grid, left out of the lookup, given to new addresses.
    static QString TipoPreenchimento(double processo);
    static QString TipoExcluido(double processo);
    static QString TipoNovoEndereco(double processo);

private:
    bool m_preenchendo = false;   // the form itself is adding recipients
    bool ValidaEmail(const QString &email);
    bool ExisteDestinatarioSelecionado();
    void GravaEmailsEntidade(const TListaNotificacoes &lista);
    void MarcaTodos(int (*regra)(int));
    TF_PesquisaGlobal2 *Pesquisa();
};
