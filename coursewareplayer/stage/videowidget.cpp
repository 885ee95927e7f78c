/*
 * Draws video frames with OpenGL, fitted into the widget with their proportions kept and black
 * bars around them. setVideoFrame() only stores a frame and sets dirty flags; the upload and the
 * new geometry wait for paintGL(), where the context is current. Two shader programs are kept
 * ready, a plain one and a bicubic one for enlarged pictures, and m_program points to the one in
 * use. cleanUp() releases the GL objects and resets the cached state, so that initializeGL() can
 * start again with another context.
 */
#include "videowidget.h"

#include "logstream.h"

#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QSurfaceFormat>
#include <QtMath>

#include <exception>

namespace kivqplayer {

namespace {

// x, y, z, u, v of the four corners, drawn as a triangle fan.
constexpr float kQuad[20] = { 1, -1, 0, 1, 0, -1, -1, 0, 0, 0, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1 };

const char kVertexShader[] = R"(
attribute vec4 vertex;
attribute vec2 tex_coord;
uniform mat4 u_matrix;
varying vec2 v_tex_coord;
void main()
{
    gl_Position = u_matrix * vertex;
    v_tex_coord = tex_coord;
}
)";

// Compiled twice, with and without BICUBIC. The bicubic path blends the 4 x 4 texels around the
// point, with inner() weighting the two nearest on each axis and outer() the two farther ones.
// Halfway between texels the weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1,
// so brightness is kept. Each tap lands on a texel centre. Unless rgba_format is set, red and blue
// are swapped.
const char kFragmentShader[] = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_tex;
uniform float u_tex_w;
uniform float u_tex_h;
uniform bool rgba_format;
varying vec2 v_tex_coord;

vec4 fixed_up(vec4 colour)
{
    return rgba_format ? colour : colour.bgra;
}

float inner(float x)
{
    float a = -0.5;
    x = abs(x);
    return (a + 2.0) * x * x * x - (a + 3.0) * x * x + 1.0;
}

float outer(float x)
{
    float a = -0.5;
    x = abs(x);
    return a * x * x * x - 5.0 * a * x * x + 8.0 * a * x - 4.0 * a;
}

float weight(float x, float tap)
{
    return (tap == 0.0 || tap == 1.0) ? inner(x) : outer(x);
}

void main()
{
#ifndef BICUBIC
    gl_FragColor = fixed_up(texture2D(u_tex, v_tex_coord));
#else
    vec2 size = vec2(u_tex_w, u_tex_h);
    vec2 p = v_tex_coord * size - vec2(0.5, 0.5);
    vec2 f = fract(p);
    vec4 sum = vec4(0.0);
    for (int i = -1; i <= 2; ++i) {
        for (int j = -1; j <= 2; ++j) {
            vec2 tap = vec2(float(i), float(j));
            vec4 sample = fixed_up(texture2D(u_tex, v_tex_coord + (tap - f) / size));
            sum += sample * weight(f.x - tap.x, tap.x) * weight(f.y - tap.y, tap.y);
        }
    }
    gl_FragColor = sum;
#endif
}
)";

const char kProfileMessage[]
    = "QWebEngine: Default QSurfaceFormat OpenGL profile is not compatible with the global "
      "shared context OpenGL profile. Please make sure you set a compatible QSurfaceFormat "
      "before the QtGui application instance is created.";

} // namespace

VideoWidget::VideoWidget(QWidget *parent, Qt::WindowFlags flags)
    : QOpenGLWidget(parent, flags)
{
    QSurfaceFormat format;
    format.setStencilBufferSize(8);
    format.setDepthBufferSize(24);
    if (QOpenGLContext *shared = QOpenGLContext::globalShareContext()) {
        const QSurfaceFormat defaults = QSurfaceFormat::defaultFormat();
        const QSurfaceFormat sharedFormat = shared->format();
        // Contexts of different profiles cannot share, so a core default of 3.2 or later beside a
        // shared context of another profile ends the program here.
        if (defaults.profile() != sharedFormat.profile()
            && defaults.profile() == QSurfaceFormat::CoreProfile
            && defaults.version() >= qMakePair(3, 2))
            qFatal("%s", kProfileMessage);
        if (sharedFormat.profile() == QSurfaceFormat::CoreProfile) {
            format.setVersion(defaults.majorVersion(), defaults.minorVersion());
            format.setProfile(defaults.profile());
        }
    }
    // Has to happen before the widget creates its context; a later change would have no effect on
    // it.
    setFormat(format);
}

VideoWidget::~VideoWidget()
{
    // Disconnected first, because the base destructor destroys the context after this class's part
    // is gone. The GL objects are released now, while the context still exists. A widget that was
    // never shown has no context.
    if (QOpenGLContext *current = context())
        disconnect(current, &QOpenGLContext::aboutToBeDestroyed, this, &VideoWidget::cleanUp);
    cleanUp();
}

// Scales the corner positions only; the texture coordinates stay, so the whole picture is squeezed
// into the smaller quad. Needs a current context.
void VideoWidget::fillQuad(float scaleX, float scaleY)
{
    float vertices[20];
    for (int i = 0; i < 4; ++i) {
        vertices[i * 5] = kQuad[i * 5] * scaleX;
        vertices[i * 5 + 1] = kQuad[i * 5 + 1] * scaleY;
        vertices[i * 5 + 2] = kQuad[i * 5 + 2];
        vertices[i * 5 + 3] = kQuad[i * 5 + 3];
        vertices[i * 5 + 4] = kQuad[i * 5 + 4];
    }
    if (!m_vertexBuffer->bind()) {
        kivqbase::logStream(3) << "kivplayer: failed to bind vbo.";
        return;
    }
    // size() is valid only while the buffer is bound. The first call allocates the 80 bytes (20
    // floats), and later calls overwrite them in place.
    if (m_vertexBuffer->size() == int(sizeof vertices))
        m_vertexBuffer->write(0, vertices, sizeof vertices);
    else
        m_vertexBuffer->allocate(vertices, sizeof vertices);
    m_vertexBuffer->release();
}

void VideoWidget::initializeGL()
{
    // Resolves the GL entry points, so it must precede the gl calls below.
    initializeOpenGLFunctions();
    m_vertexBuffer = new QOpenGLBuffer(QOpenGLBuffer::VertexBuffer);
    if (!m_vertexBuffer->create())
        kivqbase::logStream(3) << "kivplayer: can't create vbo.";
    else
        fillQuad(1, 1);
    m_texture = new QOpenGLTexture(QOpenGLTexture::Target2D);
    initShaders();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_CULL_FACE);
    // The context can go before the widget does, for example when the widget moves to another
    // window. The GL objects must be freed at that moment, and initializeGL() then runs again.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VideoWidget::cleanUp);
}

// Bicubic filtering is its own program rather than a branch: a software renderer runs the
// sixteen taps of an untaken branch for every fragment.
QOpenGLShaderProgram *VideoWidget::makeProgram(bool bicubic)
{
    auto *program = new QOpenGLShaderProgram;
    // The define has to stand before the source, since the preprocessor reads it from the top.
    const QByteArray fragment
        = (bicubic ? QByteArray("#define BICUBIC\n") : QByteArray()) + kFragmentShader;
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader)
        || !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) {
        kivqbase::logStream(3) << "kivplayer: failed to compile shader." << program->log();
        delete program;
        return nullptr;
    }
    // Locations take effect only at link time, so both are bound before link(). paintGL() relies
    // on 0 for the position and 1 for the texture coordinate.
    program->bindAttributeLocation("vertex", 0);
    program->bindAttributeLocation("tex_coord", 1);
    if (!program->link()) {
        kivqbase::logStream(3) << "kivplayer: failed to link shader program.";
        delete program;
        return nullptr;
    }
    if (!program->bind()) {
        kivqbase::logStream(3) << "kivplayer: failed to bind shader program.";
        delete program;
        return nullptr;
    }
    QMatrix4x4 projection;
    // Bottom and top are swapped, which turns y over: the first row of the image, at v = 0,
    // appears at the top. The flip also makes the corners of kQuad run counter-clockwise, so face
    // culling keeps the quad.
    projection.ortho(-1, 1, 1, -1, -1, 1);
    // Texture unit 0, the one paintGL() binds the texture to.
    program->setUniformValue("u_tex", 0);
    program->setUniformValue("u_matrix", projection);
    program->setUniformValue("rgba_format", false);
    program->release();
    return program;
}

void VideoWidget::initShaders()
{
    // Both are built up front, so a change of filter while painting is only a pointer assignment.
    // A program that failed to build is null, and paintGL() then leaves the widget black.
    m_plainProgram = makeProgram(false);
    m_bicubicProgram = makeProgram(true);
    m_program = m_bicubic ? m_bicubicProgram : m_plainProgram;
}

// Sets the value in both programs, so the one not in use is up to date when updateModel() switches
// to it. It leaves no program bound.
template<typename Value> void VideoWidget::setUniform(const char *name, Value value)
{
    for (QOpenGLShaderProgram *program : { m_plainProgram, m_bicubicProgram }) {
        if (program && program->bind()) {
            program->setUniformValue(name, value);
            program->release();
        }
    }
}

void VideoWidget::resizeGL(int width, int height)
{
    glViewport(0, 0, qMax(width, 1), qMax(height, 1));
    // The quad is fitted at the next paint, not here.
    m_modelDirty = true;
}

void VideoWidget::setVideoFrame(const kiv::VideoFrame &frame)
{
    // The upload reads width * height * 4 bytes without knowing the array's length, so a frame of
    // any other length is dropped and the previous one stays. A frame of 1920 x 1080 needs 8294400
    // bytes. Empty bytes pass with whatever size and clear the picture.
    const qint64 expected = qint64(frame.size.width()) * frame.size.height() * 4;
    if (!frame.bytes.isEmpty() && frame.bytes.size() != expected)
        return;
    // The quad depends on the sizes only.
    if (frame.size != m_frame.size)
        m_modelDirty = true;
    m_frame = frame;
    // Several frames between two paints overwrite each other, and only the last is uploaded.
    m_textureDirty = true;
    if (m_repaintOnFrame)
        update();
    else
        emit framePainted();
}

void VideoWidget::paintGL()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The black clear has already happened, so returning here leaves an empty picture. The dirty
    // flags stay set for the next paint that has a frame.
    if (!m_vertexBuffer || !m_texture || !m_program || m_frame.bytes.isEmpty())
        return;
    if (m_modelDirty) {
        updateModel();
        m_modelDirty = false;
    }
    if (m_textureDirty) {
        updateTextureImage();
        m_textureDirty = false;
    }
    if (m_texture->isCreated())
        m_texture->bind(0);
    // Bound only after the updates above: updateModel() may change m_program, and setUniform()
    // releases whatever it bound.
    if (!m_program->bind()) {
        qCritical("kivplayer: failed to bind program.");
        if (!m_program->bind()) {
            kivqbase::logStream(3) << "kivplayer: failed to bind program.";
            return;
        }
    }
    if (m_vertexBuffer->isCreated() && m_vertexBuffer->bind() && m_texture->isBound(0)) {
        m_program->enableAttributeArray(0);
        m_program->enableAttributeArray(1);
        // A vertex is five floats, 20 bytes: the position at offset 0 and the texture coordinate
        // at offset 12.
        m_program->setAttributeBuffer(0, GL_FLOAT, 0, 3, 5 * sizeof(float));
        m_program->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 2, 5 * sizeof(float));
        try {
            glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        } catch (const std::exception &) {
            kivqbase::logStream(3) << "kivplayer: draw arrays exception.";
        }
        m_program->disableAttributeArray(0);
        m_program->disableAttributeArray(1);
        m_vertexBuffer->release();
    }
    m_program->release();
    if (m_texture->isCreated())
        m_texture->release(0);
}

// Fits the frame into the widget. A 1920 x 1080 frame in a 400 x 300 widget keeps the full width
// and gets a height of 225, so the scales are 1 and 0.75. A 320 x 240 frame in 800 x 300 is
// limited by the height and becomes 400 wide, with scales 0.5 and 1.
void VideoWidget::updateModel()
{
    const int frameWidth = m_frame.size.width(), frameHeight = m_frame.size.height();
    if (frameWidth <= 0 || frameHeight <= 0 || width() <= 0 || height() <= 0)
        return;
    const float ratio = float(frameWidth) / float(frameHeight);
    float quadWidth = width(), quadHeight = height();
    if (width() / ratio > height())
        quadWidth = ratio * height();
    else
        quadHeight = width() / ratio;
    // Bicubic is used only when the picture is enlarged, as with 320 drawn 400 wide. The small
    // tolerance keeps rounding from counting as enlargement.
    m_bicubic = frameWidth < quadWidth - 0.001f || frameHeight < quadHeight - 0.001f;
    m_program = m_bicubic ? m_bicubicProgram : m_plainProgram;
    const double scaleX = quadWidth / width(), scaleY = quadHeight / height();
    // Comes after the filter choice, because a frame of the same proportions but another size
    // leaves the quad alone and may still need the other program.
    if (qAbs(scaleX - m_quadScaleX) <= 0.001 && qAbs(scaleY - m_quadScaleY) <= 0.001)
        return;
    m_quadScaleX = scaleX;
    m_quadScaleY = scaleY;
    fillQuad(float(scaleX), float(scaleY));
}

void VideoWidget::updateTextureImage()
{
    if (m_frame.format != m_lastFormat) {
        m_lastFormat = m_frame.format;
        setUniform("rgba_format", m_frame.format == kiv::VideoFrame::Rgba);
    }
    // Allocated storage cannot change its size, so a new frame size needs a new texture. Frames of
    // the same size reuse the storage and only replace its contents.
    if (m_frame.size != m_textureSize) {
        if (m_frame.size.width() < 1 || m_frame.size.height() < 1) {
            m_texture->destroy();
        } else {
            setUniform("u_tex_w", GLfloat(m_frame.size.width()));
            setUniform("u_tex_h", GLfloat(m_frame.size.height()));
            resetTexture();
        }
    }
    if (m_texture->isStorageAllocated()) {
        QOpenGLPixelTransferOptions options;
        // Rows are packed without padding, so no row alignment may be assumed.
        options.setAlignment(1);
        m_texture->setData(0, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8,
                           m_frame.bytes.constData(), &options);
    }
    m_textureSize = m_frame.size;
}

void VideoWidget::resetTexture()
{
    if (m_texture->isCreated())
        m_texture->destroy();
    if (!m_texture->create()) {
        kivqbase::logStream(3) << "kivplayer: failed to create texture.";
        return;
    }
    const QOpenGLContext *current = context();
    // OpenGL ES 2 has no sized formats such as RGBA8, so the unsized one is used there.
    const bool oldEs = current && current->isOpenGLES() && current->format().majorVersion() <= 2;
    m_texture->setFormat(oldEs ? QOpenGLTexture::RGBAFormat : QOpenGLTexture::RGBA8_UNorm);
    m_texture->setSize(m_frame.size.width(), m_frame.size.height());
    // One level: rebuilding a mipmap chain for every frame would cost more than the upload.
    m_texture->setMipLevels(1);
    m_texture->setAutoMipMapGenerationEnabled(false);
    m_texture->setMinificationFilter(QOpenGLTexture::Linear);
    m_texture->setMagnificationFilter(QOpenGLTexture::Linear);
    m_texture->allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
    ++m_textureAllocations;
    if (!m_texture->isStorageAllocated())
        kivqbase::logStream(3) << "kivplayer: failed to allocate texture storage.";
}

void VideoWidget::cleanUp()
{
    // Makes a second call harmless, as when the destructor runs after the context has already been
    // cleaned up.
    if (!m_vertexBuffer && !m_texture && !m_plainProgram && !m_bicubicProgram)
        return;
    const bool current = context() != nullptr;
    // GL objects can be deleted only while their context is current.
    if (current)
        makeCurrent();
    delete m_vertexBuffer;
    m_vertexBuffer = nullptr;
    delete m_texture;
    m_texture = nullptr;
    delete m_plainProgram;
    delete m_bicubicProgram;
    // m_program merely points to one of the two programs and is not deleted itself.
    m_plainProgram = m_bicubicProgram = m_program = nullptr;
    if (current)
        doneCurrent();
    // These values describe objects that no longer exist. Resetting them makes the next paint
    // allocate a texture and write the fitted quad again, even for a frame of unchanged size.
    m_textureSize = QSize(0, 0);
    m_quadScaleX = 0;
    m_quadScaleY = 0;
    m_textureDirty = true;
    m_modelDirty = true;
    m_lastFormat = 2;
}

} // namespace kivqplayer
