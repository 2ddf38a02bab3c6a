#include <gtest/gtest.h>

#include "gfx_test_support.h"
#include "render/gfx/layer.h"

namespace orvanta::gfx {
namespace {

std::vector<const Layer*> order(const Layer& parent) {
    std::vector<const Layer*> layers;
    for (const auto& child : parent.children()) {
        layers.push_back(child.get());
    }
    return layers;
}

TEST(LayerTree, InsertsWhereAsked) {
    auto parent = std::make_shared<Layer>();
    auto a = std::make_shared<Layer>();
    auto b = std::make_shared<Layer>();
    auto c = std::make_shared<Layer>();
    auto d = std::make_shared<Layer>();
    parent->addChild(a);
    parent->insertChild(b, 0);
    parent->insertChildAbove(c, *b);
    parent->insertChildBelow(d, *b);
    EXPECT_EQ(order(*parent), (std::vector<const Layer*>{d.get(), b.get(), c.get(), a.get()}));
    EXPECT_EQ(a->indexInParent(), 3u);

    // Moving within the parent, then to another parent.
    parent->insertChild(d, 3);
    EXPECT_EQ(order(*parent), (std::vector<const Layer*>{b.get(), c.get(), d.get(), a.get()}));
    auto other = std::make_shared<Layer>();
    other->addChild(c);
    EXPECT_EQ(c->parent(), other.get());
    EXPECT_EQ(order(*parent), (std::vector<const Layer*>{b.get(), d.get(), a.get()}));
    a->removeFromParent();
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_FALSE(a->indexInParent());
    parent->insertChild(a, 99);
    EXPECT_EQ(parent->children().back(), a);
}

TEST(LayerTree, RefusesCycles) {
    auto root = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    root->addChild(child);
    child->addChild(root);
    root->addChild(root);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(child->children().size(), 0u);
    auto mask = std::make_shared<Layer>();
    child->setMask(mask);
    mask->addChild(child);
    EXPECT_EQ(child->parent(), root.get());
}

TEST(LayerTree, RemovingTheLastReferenceFromItsParentIsSafe) {
    auto parent = std::make_shared<Layer>();
    parent->addChild(std::make_shared<Layer>());
    parent->children().front()->removeFromParent();
    EXPECT_TRUE(parent->children().empty());
}

TEST(LayerGeometry, FrameAndPointConversion) {
    auto root = testing::flippedRoot(200, 100);
    auto cap = std::make_shared<Layer>();
    cap->setFrame({40, 20, 30, 10});
    EXPECT_EQ(cap->position(), QPointF(55, 25));
    EXPECT_EQ(cap->frame(), QRectF(40, 20, 30, 10));
    root->addChild(cap);
    auto legend = std::make_shared<Layer>();
    legend->setAnchorPoint({0, 0});
    legend->setPosition({5, 2});
    legend->setBounds({0, 0, 10, 5});
    cap->addChild(legend);
    EXPECT_EQ(legend->convert({1, 1}, *root), QPointF(46, 23));
    EXPECT_EQ(root->convert({46, 23}, *legend), QPointF(1, 1));

    // The root's flip: y-down inside, the host's y-up outside.
    EXPECT_EQ(root->toRootSpace().map(QPointF(0, 0)), QPointF(0, 100));
    EXPECT_EQ(legend->toRootSpace().map(QPointF(1, 1)), QPointF(46, 77));

    // A scale about the anchor point leaves the centre where it was.
    cap->setTransform(QTransform::fromScale(2, 2));
    EXPECT_EQ(cap->frame(), QRectF(25, 15, 60, 20));
    EXPECT_EQ(root->convert({55, 25}, *cap), QPointF(15, 5));
}

TEST(LayerValues, StoredByKey) {
    Layer layer;
    EXPECT_EQ(layer.value("role"), nullptr);
    layer.setValue("role", QString("cap"));
    layer.setValue("orvantaPress", std::int64_t{3});
    ASSERT_NE(layer.value("role"), nullptr);
    EXPECT_EQ(*layer.value("role"), Value(QString("cap")));
    EXPECT_EQ(*layer.value("orvantaPress"), Value(std::int64_t{3}));
}

TEST(LayerChanges, ReachTheRootsObserver) {
    auto root = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    auto mask = std::make_shared<Layer>();
    root->addChild(child);
    child->setMask(mask);
    int heard = 0;
    root->setChangeObserver([&] { ++heard; });
    child->setOpacity(0.5);
    child->setOpacity(0.5);
    mask->setBackgroundColor(Qt::black);
    EXPECT_EQ(heard, 2);
}

}  // namespace
}  // namespace orvanta::gfx
