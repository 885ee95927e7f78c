#pragma once

#include "whiteboardbaseitem.h"

#include <QPolygonF>

#include <vector>

namespace kivqplayer {

// A free-hand stroke: with one pressure per recorded segment it is smoothed and drawn in
// pieces whose widths follow the pressure; otherwise as one plain polyline. The pieces are
// worked out once for the node's points and ratios and kept for every paint.
class WhiteBoardBrushItem : public WhiteBoardBaseItem
{
public:
    static constexpr int kType = 2;
    // Curve points per recorded segment.
    static constexpr unsigned kCurvePoints = 10;

    struct Piece
    {
        QPolygonF line;
        double width;
    };

    WhiteBoardBrushItem(kiv::WhiteData &node, QGraphicsItem *parent);

    void draw(QPainter &painter) const override;
    // Empty for fewer than two points.
    const std::vector<Piece> &pieces() const;

protected:
    void geometryChanged() override;
    double lineWidth() const override;

private:
    void buildPieces() const;

    mutable std::vector<Piece> m_pieces;
    mutable double m_widest = 0;
    mutable bool m_piecesBuilt = false;
};

} // namespace kivqplayer
