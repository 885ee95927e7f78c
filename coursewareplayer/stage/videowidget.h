#pragma once

#include "videoframe.h"

#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QSize>

class QOpenGLBuffer;
class QOpenGLShaderProgram;
class QOpenGLTexture;

namespace kivqplayer {

// Draws decoded video frames with OpenGL: one texture, one quad fitted to the widget with the
// frame's aspect ratio, bicubic filtering while the picture is enlarged, and red and blue
// exchanged in the shader for frames in BGRA order. GUI thread only.
class VideoWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
    Q_DISABLE_COPY(VideoWidget)

public:
    explicit VideoWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VideoWidget() override;

    // A frame whose bytes are not width x height x 4 is dropped; one without bytes draws black.
    void setVideoFrame(const kiv::VideoFrame &frame);
    const kiv::VideoFrame &videoFrame() const { return m_frame; }
    // True: a frame schedules a repaint; false: it only emits framePainted().
    void setRepaintOnFrame(bool repaint) { m_repaintOnFrame = repaint; }
    // How often the texture storage was made, for the size changes that need it.
    int textureAllocations() const { return m_textureAllocations; }
    bool isBicubicEnabled() const { return m_bicubic; }

    // Releases every OpenGL object.
    void cleanUp();

signals:
    void framePainted();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    QOpenGLShaderProgram *makeProgram(bool bicubic);
    void initShaders();
    template<typename Value> void setUniform(const char *name, Value value);
    void updateModel();
    void updateTextureImage();
    void resetTexture();
    void fillQuad(float scaleX, float scaleY);

    QOpenGLBuffer *m_vertexBuffer = nullptr;
    QOpenGLShaderProgram *m_plainProgram = nullptr;
    QOpenGLShaderProgram *m_bicubicProgram = nullptr;
    // The one of the two in use.
    QOpenGLShaderProgram *m_program = nullptr;
    QOpenGLTexture *m_texture = nullptr;
    kiv::VideoFrame m_frame;
    bool m_textureDirty = false;
    bool m_modelDirty = false;
    QSize m_textureSize { 0, 0 };
    double m_quadScaleX = 0;
    double m_quadScaleY = 0;
    int m_lastFormat = 2;
    bool m_repaintOnFrame = true;
    bool m_bicubic = false;
    int m_textureAllocations = 0;
};

} // namespace kivqplayer
