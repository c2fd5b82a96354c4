/*
 * Turns a level's tile map into a queue of events and scrolls the map across the screen to time
 * them. create reads the map's objects and registers the node as the shared instance,
 * readEventsByThread sorts them into events, resumeMapAction starts the scroll, and
 * getIsAbledEvent hands out events as they reach the right edge. The events have to be built
 * before they are polled, because an empty queue reads as a finished one.
 */
#include "Fight/MapEventsNode.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <thread>

#include "ToolsFun/ToolsFun.h"
#include "actions/Actions.h"
#include "app/Director.h"
#include "base/Log.h"
#include "tilemap/TMXTiledMap.h"

MapEventsNode* MapEventsNode::m_singleObject = nullptr;

namespace {
const char* const kEventGroup = "object1";
}

// Returns the first match, or null. The pointer leads into this event's own values and holds only
// while they stay unchanged.
const std::string* LevelEvent::find(const std::string& key) const {
    for (const KEY_VALUE& kv : values)
        if (kv.key == key) return &kv.value;
    return nullptr;
}

// Reads a leading whole number and ignores what follows: 12.5 gives 12, -7px gives -7, and text
// that starts with no number gives 0.
int mapValueToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT_MAX) {
            // Stopping here keeps value itself from overflowing on long texts. One past INT_MAX is
            // clamped to INT_MAX, and negated it is exactly INT_MIN, so both signs end at their
            // own limit.
            value = INT_MAX + 1LL;
            break;
        }
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A missing key gives 0, the same as a stored 0.
int mapObjectInt(const MapObject& object, const std::string& key) {
    for (const auto& kv : object)
        if (kv.first == key) return mapValueToInt(kv.second);
    return 0;
}

// Compares numbers, since as text 100 would sort before 90.
bool ComparePosByX(const MapObject& a, const MapObject& b) {
    int ax = mapObjectInt(a, "x"), bx = mapObjectInt(b, "x");
    if (ax != bx) return ax < bx;
    return mapObjectInt(a, "y") < mapObjectInt(b, "y");
}

std::vector<std::unique_ptr<LevelEvent>> buildLevelEvents(std::vector<MapObject> objects) {
    // getIsAbledEvent looks only at the next event, so an unsorted list would hold back events
    // already on screen. The stable sort keeps the given order for objects at the same place.
    std::stable_sort(objects.begin(), objects.end(), ComparePosByX);
    std::vector<std::unique_ptr<LevelEvent>> events;
    events.reserve(objects.size());
    for (const MapObject& object : objects) {
        auto event = std::make_unique<LevelEvent>();
        event->x = mapObjectInt(object, "x");
        event->y = mapObjectInt(object, "y");
        event->type = mapObjectInt(object, "type");
        for (const auto& kv : object) {
            if (kv.first == "name") event->name = kv.second;
            event->values.push_back({kv.first, kv.second});
        }
        events.push_back(std::move(event));
    }
    return events;
}

MapEventsNode* MapEventsNode::sharedMapEventsNode() { return m_singleObject; }

void MapEventsNode::freeMapEventsNode() {
    MapEventsNode* node = m_singleObject;
    if (!node) return;
    // Cleared first, so that nothing run during the removal can get the departing node from
    // sharedMapEventsNode. The removal gives up the parent's reference, release the shared one.
    m_singleObject = nullptr;
    if (node->getParent()) node->removeFromParentAndCleanup(true);
    node->release();
}

MapEventsNode* MapEventsNode::create(const std::string& file) {
    auto* node = new MapEventsNode();
    if (!node->init(file)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

MapEventsNode* MapEventsNode::createWithObjects(float mapWidth, std::vector<MapObject> objects) {
    auto* node = new MapEventsNode();
    if (!node->initWithObjects(mapWidth, std::move(objects))) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool MapEventsNode::init(const std::string& file) {
    jb::TMXTiledMap* map = jb::TMXTiledMap::create(file);
    // Without a map the node still works, with width 0 and no events.
    if (!map) return setUpMap(jb::Node::create(), 0, {});
    const jb::TMXMapInfo& info = map->getMapInfo();
    const float sceneHeight = ToolsFun::sharedTools()->getSceneSize().height;
    // Scales from the reference height of 480: 100 tiles of width 48 in a scene 960 high give 100
    // * 48 * 2 = 9600.
    const float width = info.mapSize().width * info.tileSize().width * (sceneHeight / 480);
    std::vector<MapObject> objects;
    if (const jb::TMXObjectGroupInfo* group = info.objectGroup(kEventGroup)) {
        objects = group->objects;
    } else {
        jb::log("level map %s has no object group %s", file.c_str(), kEventGroup);
    }
    return setUpMap(map, width, std::move(objects));
}

MapEventsNode::~MapEventsNode() {
    if (m_singleObject == this) m_singleObject = nullptr;
}

bool MapEventsNode::initWithObjects(float mapWidth, std::vector<MapObject> objects) {
    return setUpMap(jb::Node::create(), mapWidth, std::move(objects));
}

bool MapEventsNode::setUpMap(jb::Node* map, float mapWidth, std::vector<MapObject> objects) {
    if (!jb::Node::init() || !map) return false;
    m_map = map;
    m_mapWidth = mapWidth;
    m_objects = std::move(objects);
    addChild(m_map, 1);
    m_map->setPosition(sceneWidth(), 0);
    // The shared instance holds its own reference until freeMapEventsNode.
    if (m_singleObject && m_singleObject != this) m_singleObject->release();
    m_singleObject = this;
    retain();
    return true;
}

float MapEventsNode::sceneWidth() const { return ToolsFun::sharedTools()->getSceneSize().width; }

void MapEventsNode::readEventsByThread() {
    // Joined at once, so the caller waits and m_events is complete on return.
    std::thread reader([this] { readEvent(); });
    reader.join();
}

void MapEventsNode::readEvent() { m_events = buildLevelEvents(m_objects); }

void MapEventsNode::resumeMapAction() {
    // Stops a scroll still running, so that two never move the map at once.
    m_map->stopActionByTag(kMapMoveTag);
    m_paused = false;
    float r = sceneWidth() / jb::Director::getInstance()->getWinSize().width;
    // With r = 1, a width of 4800 and a speed of 60 the move lasts 80 seconds and ends at x =
    // -4800, with the whole map past the left edge.
    jb::MoveTo* scroll = jb::MoveTo::create(m_mapWidth / m_mapSpeed / r, jb::Vec2(-m_mapWidth / r, 0));
    scroll->setTag(kMapMoveTag);
    m_map->runAction(scroll);
}

void MapEventsNode::pauseMapAction() {
    m_map->stopActionByTag(kMapMoveTag);
    m_paused = true;
}

const LevelEvent* MapEventsNode::getIsAbledEvent() {
    if (m_released >= m_events.size()) {
        // Set by the first call after the last event was handed out, not together with that event.
        m_parseOver = true;
        return nullptr;
    }
    const LevelEvent* next = m_events[m_released].get();
    // In a scene 800 wide with the map at 300, an event at 499 is released and one at 500 still
    // waits. Each call gives at most one event, so several due together take several calls.
    if (sceneWidth() > m_map->getPositionX() + float(next->x)) {
        ++m_released;
        return next;
    }
    return nullptr;
}

void MapEventsNode::retryMapEvent() {
    stopAllActions();
    m_map->stopActionByTag(kMapMoveTag);
    m_map->setPosition(sceneWidth(), 0);
    // Rewinds without rebuilding: the same events are handed out again from the first. The map
    // then waits at its start for resumeMapAction.
    m_released = 0;
    m_paused = true;
    m_parseOver = false;
}

void MapEventsNode::removeMapEventNode() {
    if (m_singleObject == this) {
        // May delete this very node, so no member can be touched afterwards.
        freeMapEventsNode();
        return;
    }
    removeFromParentAndCleanup(true);
}
