/*
 * Shows a prepared report in a modal window with a toolbar and a page viewer. The constructor
 * builds the window from the report's settings, wires each button to a viewer action or to
 * Close(), and loads the report's current document, so the report must have been prepared first. A
 * replaceable handler decides what a preview does; the default one creates this form, runs it and
 * frees it.
 */
#include "platform/report/QRPreview.h"

namespace {

constexpr int kToolBarHeight = 37;

void DefaultPreview(TCustomReport &report)
{
    TQRPreview *form = CreateForm<TQRPreview>(nullptr, &report);
    try {
        // ShowModal() returns when the window closes; the form is freed on that path and also when
        // an exception passes through.
        form->ShowModal();
    } catch (...) {
        TComponent::Free(form);
        throw;
    }
    TComponent::Free(form);
}

TReportPreviewHandler &PreviewHandlerSlot()
{
    static TReportPreviewHandler handler = DefaultPreview;
    return handler;
}

} // namespace

TQRPreview::TQRPreview(TComponent *AOwner, TCustomReport *report) : TForm(AOwner)
{
    SetName(QStringLiteral("QRPreview"));
    SetCaption(report->ReportTitle.isEmpty() ? QStringLiteral("Visualização") : report->ReportTitle);
    if (report->PreviewMaximized) {
        SetBounds(0, 0, 979, 692);
        setWindowState(Qt::WindowMaximized);
    } else {
        SetBounds(0, 0, report->PreviewWidth, report->PreviewHeight);
    }

    Panel_ToolBar = new TPanel(this, this);
    Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetHeight(kToolBarHeight);
    Panel_ToolBar->SetAlign(alTop);
    Viewer = new TppViewer(this);
    Viewer->SetZoomSetting(report->PreviewZoomToFit ? zsWholePage : zsPercentage);

    B_Primeira = Button("B_Primeira", "|<", "Primeira página", [this] { Viewer->FirstPage(); });
    B_Anterior = Button("B_Anterior", "<", "Página anterior", [this] { Viewer->PriorPage(); });
    B_Proxima = Button("B_Proxima", ">", "Próxima página", [this] { Viewer->NextPage(); });
    B_Ultima = Button("B_Ultima", ">|", "Última página", [this] { Viewer->LastPage(); });
    B_Largura = Button("B_Largura", "Largura", "Largura da Página", [this] { Viewer->SetZoomSetting(zsPageWidth); });
    B_Inteira = Button("B_Inteira", "Inteira", "Página Inteira", [this] { Viewer->SetZoomSetting(zsWholePage); });
    B_Normal = Button("B_Normal", "100%", "Tamanho Normal", [this] { Viewer->SetZoomPercentage(100); });
    B_Imprime = Button("B_Imprime", "&Imprime", "Imprimir o relatório", [this] { Viewer->Print(); });
    B_Sair = Button("B_Sair", "&Sair", "Fechar a janela", [this] { Close(); });
    L_Status = new TLabel(this, Panel_ToolBar);
    L_Status->SetName(QStringLiteral("L_Status"));
    // Nine buttons have moved m_nextLeft from 2 to 560 (2 + 9 * 62), so the status label starts at
    // 570.
    L_Status->SetBounds(m_nextLeft + 10, 10, 200, 17);

    // Connected before the document is loaded, so status changes from loading reach the label; the
    // direct read below fills it even if no event came.
    Viewer->OnStatusChange = [this](TppViewer *viewer) { L_Status->SetCaption(viewer->Status()); };
    Viewer->SetDocument(report->SharedDocument());
    L_Status->SetCaption(Viewer->Status());
}

TSpeedButton *TQRPreview::Button(const QString &name, const QString &caption, const QString &hint,
                                 std::function<void()> action)
{
    auto *button = new TSpeedButton(this, Panel_ToolBar);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetHint(hint);
    button->SetBounds(m_nextLeft, 3, 60, 31);
    button->OnClick = [action](TObject *) { action(); };
    // A 60-wide button plus a gap of 2 puts the buttons at 2, 64, 126 and so on, in the order of
    // the calls.
    m_nextLeft += 62;
    return button;
}

void TQRPreview::resizeEvent(QResizeEvent *event)
{
    TForm::resizeEvent(event);
    // The viewer takes what the toolbar leaves: a height of 600 gives it 563. The clamp avoids a
    // negative height in a very low window.
    Viewer->setGeometry(0, kToolBarHeight, width(), std::max(0, height() - kToolBarHeight));
}

void SetReportPreviewHandler(TReportPreviewHandler handler)
{
    // An empty handler brings back the default, so the slot stays callable and ShowPreview() can
    // call it without a test.
    PreviewHandlerSlot() = handler ? std::move(handler) : TReportPreviewHandler(DefaultPreview);
}

TReportPreviewHandler ReportPreviewHandler()
{
    return PreviewHandlerSlot();
}
