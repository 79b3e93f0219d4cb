#pragma once
// Unit U_Titulo_Pagar_Detalhe_Anexos: one file attached to a payable, added
// or changed over the detail form's listing of the title's attachments. The
// row (name and description) goes through the listing's cached updates; the
// file's bytes follow in the same unit of work, so a row never stands
// without the bytes that were chosen for it.
//
// The same unit opens a stored attachment: its bytes become a new file,
// readable by the user alone, in the user's private temporary folder, which
// the desktop then opens.

#include "forms-base/C_DetailGrid5.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TDataSource;

class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
    KORVA_CLASS(TF_Titulo_Pagar_Detalhe_Anexos, TF_DetailGrid5)
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(TComponent *AOwner);
    ~TF_Titulo_Pagar_Detalhe_Anexos() override;

    TLabel *Label1;
    TDBEdit *edtArquivo;    // NOME_ARQUIVO
    TSpeedButton *B_Anexo;
    TLabel *Label2;
    TcxDBMemo *DBMemo1;     // DESCRICAO
    TOpenDialog *OpenDialog1;
    std::unique_ptr<TDataSource> DS_TituloPagarAnexos;

    // The full path of the file chosen in this opening of the form; empty
    // while no new file was chosen.
    QString arquivoAnexado;

    void FormShow(TObject *Sender);
    void B_AnexoClick(TObject *Sender);
    void edtArquivoKeyDown(TObject *Sender, TKey &Key, TShiftState Shift);
    void B_NovoClick(TObject *Sender);

private:
    void Liga(TQuery *Listagem);
};

extern TF_Titulo_Pagar_Detalhe_Anexos *F_Titulo_Pagar_Detalhe_Anexos;

// The file-name part of a stored name, whichever separator it was written
// with ("C:\notas\nf.pdf" and "notas/nf.pdf" both give "nf.pdf"); empty when
// nothing usable is left ("", ".", "..").
QString NomeArquivoAnexo(const QString &NomeArquivo);

// Writes Conteudo as a new file named by the last part of NomeArquivo in the
// user's private temporary folder, readable and writable by the user alone
// and never executable, and returns its path. A regular file of that name
// is replaced by a new one; anything else under the name (a link, a folder)
// is refused with EInOutError, as is a name with no usable part, and nothing
// is written through it.
QString GravaArquivoAnexo(const QString &NomeArquivo, const QByteArray &Conteudo);

// Reads the stored attachment (Tipo 'N': an entry note's, by
// ID_NOTA_ENTRADA_ANEXOS; anything else: a payable's, by
// ID_TITULO_PAGAR_ANEXOS), writes it as above and hands it to the desktop.
// Returns the written path; empty when no such row exists.
QString AbreAnexo(const QString &Tipo, const QVariant &Id);
