#include "GlTextOverlay.h"

#include <QFontMetrics>
#include <QOpenGLFunctions_2_1>
#include <QPainter>

#include "GlContext.h"

namespace GlTextOverlay {

namespace {

int qtFlags(uint32_t format) {
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_SINGLELINE)
        flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE) flags |= Qt::TextSingleLine;
    return flags;
}

}  // namespace

QImage render(const QFont& font, D3DCOLOR colour, const std::string& text, const RECT& rect, uint32_t format,
              int* height) {
    const QString s = QString::fromStdString(text);
    const int flags = qtFlags(format);
    QRect box(0, 0, std::max(0, rect.right - rect.left), std::max(0, rect.bottom - rect.top));
    const QFontMetrics metrics(font);
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(box.width(), 1), 100000), flags, s);
    if (height) *height = needed.height();
    if (format & DT_NOCLIP) box = box.united(QRect(0, 0, needed.width() + 1, needed.height() + 1));
    if (box.isEmpty() || (format & DT_CALCRECT)) return {};
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(QColor(int((colour >> 16) & 0xFF), int((colour >> 8) & 0xFF), int(colour & 0xFF), int(colour >> 24)));
    p.drawText(box, flags, s);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void draw(GlContext& gl, const QImage& image, int x, int y, uint32_t width, uint32_t height) {
    if (image.isNull()) return;
    auto& f = gl.gl();
    f.glViewport(0, 0, GLsizei(width), GLsizei(height));
    f.glDepthRange(0, 1);
    f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    f.glMatrixMode(GL_PROJECTION);
    f.glLoadIdentity();
    f.glOrtho(0, width, height, 0, -1, 1);  // pixels, top left at the origin
    f.glMatrixMode(GL_MODELVIEW);
    f.glLoadIdentity();
    f.glDisable(GL_LIGHTING);
    f.glDisable(GL_DEPTH_TEST);
    f.glDisable(GL_CULL_FACE);
    f.glDisable(GL_ALPHA_TEST);
    f.glDisable(GL_COLOR_MATERIAL);
    f.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    f.glEnable(GL_BLEND);
    f.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    GLuint tex = 0;
    f.glActiveTexture(GL_TEXTURE0);
    f.glGenTextures(1, &tex);
    f.glBindTexture(GL_TEXTURE_2D, tex);
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                   image.constBits());
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    f.glEnable(GL_TEXTURE_2D);
    const float x0 = float(x), y0 = float(y), x1 = x0 + float(image.width()), y1 = y0 + float(image.height());
    f.glBegin(GL_QUADS);
    f.glTexCoord2f(0, 0);
    f.glVertex2f(x0, y0);
    f.glTexCoord2f(1, 0);
    f.glVertex2f(x1, y0);
    f.glTexCoord2f(1, 1);
    f.glVertex2f(x1, y1);
    f.glTexCoord2f(0, 1);
    f.glVertex2f(x0, y1);
    f.glEnd();
    f.glDisable(GL_TEXTURE_2D);
    f.glBindTexture(GL_TEXTURE_2D, 0);
    f.glDeleteTextures(1, &tex);
}

}  // namespace GlTextOverlay
