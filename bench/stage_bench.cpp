// Baselines: a bare QGraphicsScene holding QGraphicsPixmapItems of the same scaled pictures, and
// a bare QOpenGLWidget that uploads the same bytes into a texture of the frame's size and draws
// one quad. Measured, alternated with the baseline (A B A B ...): one stage tick followed by a
// raster paint at 1280 x 720 of a 200-element page (p99 at most 1.5 times the baseline's),
// setPage of that page (under 100 ms), and a 1080p frame through the video widget, drawn and
// read back from a 320 x 180 widget (median at most 1.3 times the baseline's). Prints medians with
// their spread and p99; exits non-zero over a limit. The video part needs a display
// with OpenGL (run under Xvfb).
#include "runtime/courseware.h"
#include "runtime/page.h"
#include "runtime/runtimerecords.h"
#include "runtime/story.h"
#include "stage/elementitemfactorymanager.h"
#include "stage/pagegraphicsscene.h"
#include "stage/videowidget.h"

#include "stagebenchkit.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLPixelTransferOptions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using namespace stagebench;

constexpr int kElements = 200;
constexpr int kPictures = 8;
constexpr int kRounds = 300;

QRect elementRect(int i)
{
    return QRect((i % 20) * 62 + 10, (i / 20) * 70 + 10, 56, 60);
}

QString pageXml()
{
    const QString resources = pictureResourcesXml(kPictures);
    QString elements;
    for (int i = 0; i < kElements; ++i) {
        elements += imageElementXml(i, i % kPictures, elementRect(i));
    }
    return QStringLiteral(
               "<kiv><courseware versionName=\"1.6\"><style width=\"1280\" height=\"720\"/>"
               "<resources>%1</resources><chapters><chapter><pages><normalPage id=\"1\" "
               "startTime=\"00:00.000\" endTime=\"00:30.000\" number=\"1\"><slideLayers>"
               "<slideLayer id=\"1\" isBaseLayer=\"true\" visible=\"true\"><elements>%2"
               "</elements></slideLayer></slideLayers></normalPage></pages></chapter></chapters>"
               "<stories><story id=\"1\"><page ref=\"1\" startTime=\"00:00.000\" "
               "endTime=\"00:30.000\"/></story></stories></courseware></kiv>")
        .arg(resources, elements);
}

// The bare upload and draw of one frame.
class BareVideo : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    // The same buffers as the widget's surface.
    BareVideo()
    {
        QSurfaceFormat buffers;
        buffers.setStencilBufferSize(8);
        buffers.setDepthBufferSize(24);
        setFormat(buffers);
    }
    ~BareVideo() override
    {
        makeCurrent();
        m_texture.destroy();
        m_buffer.destroy();
        doneCurrent();
    }

    void setBytes(const QByteArray &bytes, const QSize &size)
    {
        m_bytes = bytes;
        m_size = size;
        update();
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        m_program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                          "attribute vec4 vertex; attribute vec2 tex_coord;"
                                          "varying vec2 v; void main() { gl_Position = vertex;"
                                          " v = tex_coord; }");
        m_program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                          "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
                                          "uniform sampler2D u_tex; varying vec2 v;"
                                          "void main() { gl_FragColor = texture2D(u_tex, v); }");
        m_program.bindAttributeLocation("vertex", 0);
        m_program.bindAttributeLocation("tex_coord", 1);
        m_program.link();
        const float quad[20] = { 1, -1, 0, 1, 1, -1, -1, 0, 0, 1, -1, 1, 0, 0, 0, 1, 1, 0, 1, 0 };
        m_buffer.create();
        m_buffer.bind();
        m_buffer.allocate(quad, sizeof quad);
        m_buffer.release();
    }
    void paintGL() override
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        if (m_bytes.isEmpty())
            return;
        if (!m_texture.isCreated()) {
            m_texture.setFormat(QOpenGLTexture::RGBA8_UNorm);
            m_texture.setSize(m_size.width(), m_size.height());
            m_texture.setMinificationFilter(QOpenGLTexture::Linear);
            m_texture.setMagnificationFilter(QOpenGLTexture::Linear);
            m_texture.allocateStorage(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8);
        }
        // Rows aligned on single bytes, as the widget uploads them.
        QOpenGLPixelTransferOptions options;
        options.setAlignment(1);
        m_texture.setData(QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, m_bytes.constData(),
                          &options);
        m_texture.bind(0);
        m_program.bind();
        m_buffer.bind();
        m_program.enableAttributeArray(0);
        m_program.enableAttributeArray(1);
        m_program.setAttributeBuffer(0, GL_FLOAT, 0, 3, 20);
        m_program.setAttributeBuffer(1, GL_FLOAT, 12, 2, 20);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        m_buffer.release();
        m_program.release();
    }

private:
    QByteArray m_bytes;
    QSize m_size;
    QOpenGLShaderProgram m_program;
    QOpenGLBuffer m_buffer;
    QOpenGLTexture m_texture { QOpenGLTexture::Target2D };
};

// One frame drawn and finished: grabFramebuffer renders the widget into its framebuffer and
// reads it back; the widget is small, so the read back is little next to the 8 MB upload.
void drawNow(QOpenGLWidget &widget)
{
    widget.grabFramebuffer();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const std::vector<QImage> pictures = writePictures(QDir(folder.path()), kPictures);

    kivqplayer::RuntimeRecords records;
    kivqplayer::Courseware courseware(&records);
    courseware.loadFromXml(pageXml());
    courseware.setResourceRootDir(folder.path());
    kivqplayer::Page *page = courseware.storyAt(0)->pageAt(0);
    kivqplayer::ElementItemFactoryManager factory;
    kivqplayer::PageGraphicsScene stage(&factory, nullptr, nullptr);

    QGraphicsScene bare;
    bare.addRect(0, 0, 1280, 720, Qt::NoPen, Qt::white)->setZValue(-100);
    for (int i = 0; i < kElements; ++i) {
        addBarePicture(bare, pictures[i % kPictures], elementRect(i));
    }

    std::vector<double> setPageTimes;
    for (int i = 0; i < 20; ++i) {
        stage.setPage(nullptr);
        setPageTimes.push_back(timed([&] { stage.setPage(page); }));
    }

    QImage canvas(1280, 720, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&](QGraphicsScene &scene) {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        scene.render(&painter, QRectF(0, 0, 1280, 720), QRectF(0, 0, 1280, 720));
    };
    std::vector<double> tickTimes, bareTimes;
    for (int round = 0; round < kRounds; ++round) {
        tickTimes.push_back(timed([&] {
            stage.tick(round * 40);
            paint(stage);
        }));
        bareTimes.push_back(timed([&] { paint(bare); }));
    }

    const Figures tick = figures(tickTimes), bareTick = figures(bareTimes);
    const Figures setPage = figures(setPageTimes);
    std::printf("page of %d pictures, %d rounds alternated\n", kElements, kRounds);
    print("stage tick + paint", tick);
    print("bare scene paint", bareTick);
    std::printf("  p99 ratio %.2f (at most 1.5)\n", tick.p99 / bareTick.p99);
    print("setPage", setPage);
    bool ok = tick.p99 <= 1.5 * bareTick.p99 && setPage.p99 < 100;

    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        const QSize size(1920, 1080);
        const QByteArray bytes(size.width() * size.height() * 4, '\x40');
        const kiv::VideoFrame frame(kiv::VideoFrame::Rgba, bytes, size);
        kivqplayer::VideoWidget video;
        BareVideo baseline;
        for (QOpenGLWidget *widget :
             { static_cast<QOpenGLWidget *>(&video), static_cast<QOpenGLWidget *>(&baseline) }) {
            widget->resize(320, 180);
            widget->show();
        }
        app.processEvents();
        std::vector<double> videoTimes, bareVideoTimes;
        for (int round = 0; round < 60; ++round) {
            videoTimes.push_back(timed([&] {
                video.setVideoFrame(frame);
                drawNow(video);
            }));
            bareVideoTimes.push_back(timed([&] {
                baseline.setBytes(bytes, size);
                drawNow(baseline);
            }));
        }
        // The first rounds allocate the textures.
        videoTimes.erase(videoTimes.begin(), videoTimes.begin() + 5);
        bareVideoTimes.erase(bareVideoTimes.begin(), bareVideoTimes.begin() + 5);
        const Figures videoFigures = figures(videoTimes), bareVideo = figures(bareVideoTimes);
        std::printf("1080p frame, 55 rounds alternated\n");
        print("video widget", videoFigures);
        print("bare upload and draw", bareVideo);
        std::printf("  median ratio %.2f (at most 1.3)\n",
                    videoFigures.spread.median / bareVideo.spread.median);
        ok = ok && videoFigures.spread.median <= 1.3 * bareVideo.spread.median;
    }
    std::printf("%s\n", ok ? "within the limits" : "OVER A LIMIT");
    return ok ? 0 : 1;
}
