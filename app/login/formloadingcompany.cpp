/*
 * Plays a GIF in the middle of the page, running from the constructor on, halted by stop and begun
 * again by start.
 */
#include "formloadingcompany.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

FormLoadingCompany::FormLoadingCompany(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormLoadingCompany"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(132, 132);
    layout->addWidget(label, 0, Qt::AlignCenter);
    // The label is the movie's parent because setMovie takes no ownership.
    m_movie = new QMovie(QStringLiteral(":/res/login/loading.gif"), QByteArray(), label);
    m_movie->setScaledSize(QSize(132, 132));
    label->setMovie(m_movie);
    m_movie->jumpToFrame(0);
    m_movie->start();
}

void FormLoadingCompany::start()
{
    m_movie->start();
}

void FormLoadingCompany::stop()
{
    m_movie->stop();
}
