#pragma once
// A boleto on screen, on paper, in a PDF file or in a picture. Every call
// creates a fresh page of the layout chosen for the title's bank, fills it,
// uses it once and releases it, also when the filling or the output fails.

#include "boleto/print/kzBoleto5.h"

#include <QImage>
#include <QStringList>
#include <memory>

// The layout of a title: HSBC unregistered, Caixa, Banestes or the main one.
std::unique_ptr<TBoletoLayout> CriarBoleto(const TkzTitulo &titulo);
// The chosen layout, filled from the title.
std::unique_ptr<TBoletoLayout> CriarBoletoPreenchido(TkzTitulo &titulo);

// Shows the preview window titled with the report title and returns when it
// is closed.
void Visualizar(TkzTitulo &titulo);
// Prints on the report's printer without asking for one.
void Imprimir(TkzTitulo &titulo);
// Writes the boleto as a PDF in the user's boleto folder and returns its
// full path; then prints when Operacao begins with "I", previews when it
// begins with "V". MensagemInstrucao receives the instruction lines printed
// in the payer's receipt (its earlier lines are dropped). With OrigemGeracao
// other than "A" the report is switched to the first printer whose name
// holds "PDF", when there is one.
QString GerarPDF(TkzTitulo &titulo, const QString &Operacao, const QString &OrigemGeracao,
                 QStringList &MensagemInstrucao);
// Page 1 of the main layout (whatever the bank) as a monochrome picture, one
// pixel per layout unit.
QImage ImagemBoleto(TkzTitulo &titulo);
// The compensation part cut from ImagemBoleto, from the row where it begins
// to the foot of the page, stretched to the page's width.
QImage ImagemFichaCompensacao(TkzTitulo &titulo);

// The pages of a filled report written as one PDF file.
void GerarPDFDoRelatorio(TBoletoLayout &boleto, const QString &caminho, const QString &OrigemGeracao);
// "Tit" + NossoNumero + NumeroDocumento + the digits of the current date and
// time + ".pdf"; characters a file name cannot hold become "-".
QString NomeArquivoPDF(const TkzTitulo &titulo);
// The folder of the user's generated boleto files, ending in "/": a private
// folder under the user's cache folder, created on first use.
QString PastaArquivosBoleto();
// Makes the first of the printers whose name, upper-cased, holds "PDF" the
// report's printer; with none the report keeps its printer.
void SelecionarImpressoraPDF(TQuickRep &relatorio);
void SelecionarImpressoraPDF(TQuickRep &relatorio, const QStringList &impressoras);

// The clock of the PDF file names; tests set their own, nullptr restores it.
void DefinirRelogioArquivoBoleto(TkzRelogio relogio);
