#pragma once
// The print and export dialog: the one window through which a grid report
// is previewed, laid out, printed and exported. The report comes as a print
// job (Init_ColHeaders_Using_Dictionary) or as arrays (Init_ColHeaders); the
// user orders, renames, sizes and picks columns, sets the rows, orientation,
// margins, fonts, printer, header parts, background picture and fit to
// width, sees the pages, prints them (Print) or exports the report (Export).
//
// PrintGridBusy (Lib_Print) and HeadersReady keep the handlers that the
// dialog's own writes set off from refilling or re-fitting the grid.
#include <QDialog>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Lib_Print.h"
#include "PrintColumn.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace kvr::ui {
class SpreadGrid;
}

namespace kvr::printing {

class GridPagePreview;

class fPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit fPrintDialog(QWidget* parent = nullptr);
    ~fPrintDialog() override;

    // ---- Public members
    // Runs the Print command on the hidden window; true when it printed.
    bool Print_Without_Showing_Form();
    bool OK_Pressed() const { return OKPressed; }
    int32_t Max_Number_of_Colums() const;
    void setMax_Number_of_Colums(int32_t cols);
    int32_t Max_Number_of_Rows() const { return MaxNumberOfRows; }
    void setMax_Number_of_Rows(int32_t rows) { MaxNumberOfRows = rows; }

    // The report as arrays: headers[row][column], widths and visible flags
    // one-based by column, results[row][column]; rows and columns from 0 or
    // from 1 (startFromZero false: row 0 and column 0 are not read).
    void Init_ColHeaders(const std::vector<std::vector<std::string>>& columnHeaders,
                         const std::vector<double>& columnWidth, const std::vector<int>& colVisible,
                         const std::string& titleHeader, const std::string& projectHeader, const std::string& subHeader,
                         bool showTitle, bool showProject, bool showSubHeader, const std::string& colZero,
                         const std::vector<std::string>& rowLabel, const std::vector<std::vector<std::string>>& resultsGrid,
                         int32_t noColHeaders, int32_t noRowsInGrid,
                         const std::vector<std::vector<std::string>>& groupHeader, int16_t noColRows, int16_t noGroups,
                         int16_t colGroups, int16_t groupLines, bool startFromZero, const QImage* picture,
                         bool initPrinting, int32_t layout);
    // The report as a print job, which the dialog keeps and changes in place.
    void Init_ColHeaders_Using_Dictionary(std::shared_ptr<PrintJob> cols2Print, const std::string& titleHeader,
                                          const std::string& projectHeader, const std::string& subHeader,
                                          bool showTitle, bool showProject, bool showSubHeader, int32_t noColHeaders,
                                          int32_t noRowsInGrid,
                                          const std::vector<std::vector<std::string>>& groupHeader,
                                          int16_t noColRows, int16_t noGroups, int16_t colGroups, int16_t groupLines,
                                          const QImage* picture, bool initPrinting, int32_t layout);

    // ---- Output (printer refresh, header and footer)
    void RefreshPrinterInfo();
    void SetPrintHeaderFooter();

    // ---- Handlers
    void cancelButton_Click();
    void OKButton_Click();
    void Command1_Click();  // Export
    void Command3_Click();  // background picture
    void Check1_Click();
    void headerCheck_Click();
    void PrintTableOpt_Click(int index);
    bool StartRow_LostFocus(QWidget* next);
    bool EndRow_LostFocus(QWidget* next);
    void VarsToPrintList_Click();
    void UpButton_Click();
    void DownButton_Click();
    void TitleText_Change();
    void ColWidthText_Change();
    void OrientOpt_Click(int index);
    void MarginsButton_Click();
    void FontsButton_Click();
    void PrintSetupButton_Click();
    void grid_Click(int col, int row);
    void grid_ColWidthChange(int col);

    // ---- Controls
    QCheckBox* Check1 = nullptr;
    QRadioButton* PrintTableOpt[3] = {};
    QLineEdit* StartRow = nullptr;
    QLineEdit* EndRow = nullptr;
    QRadioButton* OrientOpt[3] = {};
    QLabel* OrientImage[3] = {};
    QCheckBox* chkTitle = nullptr;
    QCheckBox* chkHeader = nullptr;
    QCheckBox* chkSub = nullptr;
    QListWidget* VarsToPrintList = nullptr;
    QToolButton* UpButton = nullptr;
    QToolButton* DownButton = nullptr;
    QLineEdit* TitleText = nullptr;
    QLineEdit* ColWidthText = nullptr;
    QLineEdit* Text3 = nullptr;
    QPushButton* Command3 = nullptr;
    kvr::ui::SpreadGrid* volGrid = nullptr;
    GridPagePreview* fpSpreadPreview1 = nullptr;
    QPushButton* MarginsButton = nullptr;
    QPushButton* FontsButton = nullptr;
    QPushButton* PrintSetupButton = nullptr;
    QPushButton* Command1 = nullptr;
    QComboBox* ExportTo = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* DefaultPrinterLabel = nullptr;

    // ---- State the tests read
    std::shared_ptr<PrintJob> job() const { return PrintJob_; }
    bool headersReady() const { return HeadersReady; }
    std::string printHeaderText() const;
    std::string printFooterText() const;
    // Where the last export wrote its log (kept after a failure).
    const std::string& lastExportLog() const { return lastLog_; }
    // Export to a path chosen already, in the format of ExportTo's index.
    bool exportTo(const std::string& path, int format);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void openingSteps(const std::string& title, const std::string& project, const std::string& sub,
                      int32_t noRows, int16_t noColRows, int16_t noGroups, int16_t colGroups, int16_t groupLines,
                      const std::vector<std::vector<std::string>>& groupHeader, const QImage* picture,
                      bool initPrinting, int32_t layout);
    void closingSteps(bool showTitle, bool showProject, bool showSub, bool layoutFirst);
    void refill(bool withPicture, bool sheet = false);
    void refit();
    void previewLink();
    Lib_Print::FillPrintGridArgs fillArgs(bool withPicture, bool sheet);
    bool rowBoxLostFocus(QLineEdit* box, QWidget* next, const char* message);
    void moveColumn(int from, int to);
    std::string iniFile() const;

    class ListAdapter;
    class PreviewAdapter;
    std::unique_ptr<ListAdapter> list_;
    std::unique_ptr<PreviewAdapter> preview_;

    std::shared_ptr<PrintJob> PrintJob_;
    bool HeadersReady = false;
    bool OKPressed = false;
    int32_t MaxNumberOfRows = 0;
    int32_t LayoutKind = 0;
    std::string LayoutIniFile, LayoutKeyName;
    bool HasPicture = false;
    QImage p_Image;
    double pictureHeightTwips_ = 0;
    int32_t GridRowCount = 0;
    int32_t ColHeaderCount = 0;
    std::string TitleHeaderText, ProjectHeaderText, SubHeaderText;
    int32_t ColRowCount = 1;
    int32_t GroupLineCount = 0, ColGroupCount = 0, GroupCount = 0;
    std::vector<std::vector<std::string>> GroupHeaders;
    std::string ColZeroTitle;
    bool StartAtZero = false;
    int32_t FirstColOffset = 0;
    bool InitPrintingFlag = false;
    std::string lastLog_;
};

}  // namespace kvr::printing
