/*
 * Edits the name and description of a file attached to a payable, and turns a stored attachment
 * back into a file that the desktop opens. The form works on the current row of MainTable through
 * one data source: choosing a file writes its bare name to the row and keeps the full path in
 * arquivoAnexado. The free functions form a chain in which AbreAnexo reads the row,
 * GravaArquivoAnexo writes its bytes under the name reduced by NomeArquivoAnexo, and the resulting
 * path goes to AbreArquivo.
 */
#include "payables/U_Titulo_Pagar_Detalhe_Anexos.h"

#include "forms-base/ControleNomeado.h"
#include "frame/U_KORVA.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TF_Titulo_Pagar_Detalhe_Anexos *F_Titulo_Pagar_Detalhe_Anexos = nullptr;

using formularios::Controle;

TF_Titulo_Pagar_Detalhe_Anexos::TF_Titulo_Pagar_Detalhe_Anexos(TComponent *AOwner) : TF_DetailGrid5(AOwner)
{
    SetName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos"));
    SetCaption(QStringLiteral("Título Pagar Detalhe Anexos"));
    SetBounds(0, 0, 520, 260);
    Label1 = Controle<TLabel>(this, this, "Label1", 8, 50, 80, 16, "Arquivo");
    edtArquivo = Controle<TDBEdit>(this, this, "edtArquivo", 8, 68, 440, 22);
    edtArquivo->SetReadOnly(true);
    edtArquivo->SetColor(clMenu);
    edtArquivo->SetDataField(QStringLiteral("NOME_ARQUIVO"));
    B_Anexo = Controle<TSpeedButton>(this, this, "B_Anexo", 452, 67, 24, 24, "...");
    Label2 = Controle<TLabel>(this, this, "Label2", 8, 96, 80, 16, "Descrição");
    DBMemo1 = Controle<TcxDBMemo>(this, this, "DBMemo1", 8, 114, 500, 130);
    DBMemo1->SetDataField(QStringLiteral("DESCRICAO"));
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("*.*|*.*");
    DS_TituloPagarAnexos = std::make_unique<TDataSource>(QStringLiteral("DS_TituloPagarAnexos"));
    edtArquivo->SetDataSource(DS_TituloPagarAnexos.get());
    DBMemo1->SetDataSource(DS_TituloPagarAnexos.get());

    OnShow = [this](TObject *s) { FormShow(s); };
    B_Anexo->OnClick = [this](TObject *s) { B_AnexoClick(s); };
    edtArquivo->OnKeyDown = [this](TObject *s, TKey &k, TShiftState sh) { edtArquivoKeyDown(s, k, sh); };
    B_Novo->OnClick = [this](TObject *s) { B_NovoClick(s); };
}

TF_Titulo_Pagar_Detalhe_Anexos::~TF_Titulo_Pagar_Detalhe_Anexos()
{
    // The global is cleared only when it points at this instance, so destroying a second form
    // leaves the first one reachable.
    if (::F_Titulo_Pagar_Detalhe_Anexos == this)
        ::F_Titulo_Pagar_Detalhe_Anexos = nullptr;
    // The data source is a member and goes away right after this body, so the two controls let go
    // of it first.
    edtArquivo->SetDataSource(nullptr);
    DBMemo1->SetDataSource(nullptr);
}

void TF_Titulo_Pagar_Detalhe_Anexos::Liga(TQuery *Listagem)
{
    if (DS_TituloPagarAnexos->DataSet() != Listagem)
        DS_TituloPagarAnexos->SetDataSet(Listagem);
}

void TF_Titulo_Pagar_Detalhe_Anexos::FormShow(TObject *Sender)
{
    Liga(MainTable);
    // A path left from an earlier opening would otherwise pass for a file chosen now.
    arquivoAnexado.clear();
    FirstTabField = edtArquivo;
    if (edtArquivo->CanFocus())
        edtArquivo->SetFocus();
    TF_DetailGrid5::FormShow(Sender);
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_AnexoClick(TObject *)
{
    if (!OpenDialog1->Execute())
        return;
    arquivoAnexado = OpenDialog1->FileName;
    if (DBMemo1->CanFocus())
        DBMemo1->SetFocus();
    TDataSet *d = MainTable;
    // A row that is already being edited or inserted keeps its state; a browsed one must enter
    // edit before the field below can be set.
    if (d->State() != dsEdit && d->State() != dsInsert)
        d->Edit();
    d->FieldByName(QStringLiteral("NOME_ARQUIVO"))->SetAsString(QFileInfo(arquivoAnexado).fileName());
}

void TF_Titulo_Pagar_Detalhe_Anexos::edtArquivoKeyDown(TObject *, TKey &Key, TShiftState)
{
    if (Key == VK_F3)
        B_Anexo->Click();
}

void TF_Titulo_Pagar_Detalhe_Anexos::B_NovoClick(TObject *Sender)
{
    if (edtArquivo->CanFocus())
        edtArquivo->SetFocus();
    TF_DetailGrid5::B_NovoClick(Sender);
}

// ------------------------------------------------------------ opening a file

QString NomeArquivoAnexo(const QString &NomeArquivo)
{
    // Stored names come from other workstations and other systems: either
    // separator may end a folder part.
    QString nome = NomeArquivo;
    // lastIndexOf gives -1 for a missing separator, so the larger index is the last separator of
    // either kind. In "a/b\c.pdf" they stand at 1 and 3, the cut is at 3 and "c.pdf" remains.
    const int corte = int(std::max(nome.lastIndexOf(QLatin1Char('/')), nome.lastIndexOf(QLatin1Char('\\'))));
    if (corte >= 0)
        nome = nome.mid(corte + 1);
    // The two dot names stand for folders, and a null character would end the path early once it
    // reaches the system calls.
    if (nome == QLatin1String(".") || nome == QLatin1String("..") || nome.contains(QChar(0)))
        return QString();
    return nome;
}

QString GravaArquivoAnexo(const QString &NomeArquivo, const QByteArray &Conteudo)
{
    const QString nome = NomeArquivoAnexo(NomeArquivo);
    if (nome.isEmpty())
        throw EInOutError(QStringLiteral("Nome de arquivo inválido: \"%1\".").arg(NomeArquivo));
    const QString caminho = PastaTemporariaUsuario() + nome;
    const QByteArray nativo = QFile::encodeName(caminho);

    // Only a plain file of ours may be replaced; whatever else stands under
    // the name is left alone and nothing is written through it.
    struct stat st {};
    // lstat describes a link itself and not its target, so a symbolic link fails the regular-file
    // test even when it leads to a plain file.
    if (::lstat(nativo.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throw EInOutError(QStringLiteral("O arquivo %1 já existe e não é um arquivo comum.").arg(caminho));
        if (::unlink(nativo.constData()) != 0 && errno != ENOENT)
            throw EInOutError(QStringLiteral("Não foi possível substituir o arquivo %1: %2")
                                  .arg(caminho, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // O_EXCL makes the creation fail if something took the name after the unlink above, instead of
    // opening it.
    const int fd = ::open(nativo.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw EInOutError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                              .arg(caminho, QString::fromLocal8Bit(std::strerror(errno))));
    // Closes the descriptor on the normal return and also when the write loop throws.
    struct Fecha {
        int fd;
        ~Fecha() { ::close(fd); }
    } fecha{fd};
    // The creation mode is narrowed by the umask only; the file must end
    // owner-only whatever it is.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    const char *p = Conteudo.constData();
    qint64 resta = Conteudo.size();
    // write may accept fewer bytes than asked, so the loop advances by what was taken. Empty
    // content skips it and leaves an empty file.
    while (resta > 0) {
        const ssize_t n = ::write(fd, p, size_t(resta));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The error text is taken before unlink, which may change errno.
            const QString erro = QString::fromLocal8Bit(std::strerror(errno));
            ::unlink(nativo.constData());
            throw EInOutError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, erro));
        }
        p += n;
        resta -= n;
    }
    return caminho;
}

QString AbreAnexo(const QString &Tipo, const QVariant &Id)
{
    TQuery q(QStringLiteral("Q_Anexo"), QStringLiteral("Data_Base"));
    if (Tipo == QLatin1String("N"))
        q.SQL().SetText(QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_MAT.NOTA_ENTRADA_ANEXOS"
                                       " WHERE ID_NOTA_ENTRADA_ANEXOS = :ID"));
    else
        q.SQL().SetText(QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS"
                                       " WHERE ID_TITULO_PAGAR_ANEXOS = :ID"));
    q.ParamByName("ID").SetValue(Id);
    q.Open();
    if (q.IsEmpty())
        return QString();
    const QString caminho =
        GravaArquivoAnexo(q.FieldByName("NOME_ARQUIVO")->AsString(), q.FieldByName("ARQUIVO")->AsBytes());
    q.Close();
    AbreArquivo(caminho);
    return caminho;
}
