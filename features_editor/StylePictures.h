#pragma once
// The features editor's pictures and style buttons acting on the current row:
// a click on the style preview picks the plan feature by picture, the left
// button on the texture picture chooses or imports a texture, the right
// button offers "Remove texture", and the "Flat" and "Rotated" buttons set
// how the point symbol is drawn. Texture and symbol-style changes land in the
// definition at once and are announced through the editor's change signals;
// only user actions announce anything.
#include <QObject>
#include <optional>
#include <string>

class FeaturesEditor;
class QPoint;

namespace features_editor {

class StylePictures : public QObject {
    Q_OBJECT
public:
    explicit StylePictures(FeaturesEditor& editor);

    // Picks the plan feature of the current row of the tab on show in the
    // feature picker (the preview's click and Edit > "Define by Picture...").
    void chooseByPicture();

    // The left button on the texture picture: asks for a picture and sets it.
    void chooseTexture();
    // The right button on the texture picture: the pop-up menu at `globalPos`.
    void offerTextureRemoval(const QPoint& globalPos);
    // "Remove texture": the current row's definition loses its texture.
    void removeTexture();
    // Sets the point symbol of the points grid's current row flat (0) or
    // rotated (1); a style the symbol already has changes nothing.
    void setSymbolStyle(int style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The definition index (from 1) of the current row of the tab's grid; 0 when none.
    int currentDefinition(int tab) const;
    // Sets the texture of the current row of the tab on show and announces it.
    void setTexture(const std::string& texture);

    FeaturesEditor& e_;
};

}  // namespace features_editor
