#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scene/Node.h"
#include "tilemap/TMXMapInfo.h"

// One key of a map object with its text value.
struct KEY_VALUE {
    std::string key;
    std::string value;
};

// One event of a level map: where it lies on the timeline, what it launches, and every key of
// its object in the order the map lists them.
struct LevelEvent {
    int x = 0;
    int y = 0;
    int type = 0;
    std::string name;
    std::vector<KEY_VALUE> values;

    // The value of a key, or null when the object has no such key.
    const std::string* find(const std::string& key) const;
};

// A map object as the map reader gives it: its keys in order, each with its text value.
using MapObject = jb::TMXDictionary;

// A map value as a whole number: leading blanks, an optional sign and digits; whatever follows
// (a fraction, garbage) is ignored, no digits read as 0, and values beyond int are clamped.
int mapValueToInt(const std::string& text);
// The integer value of a key of an object (0 when absent).
int mapObjectInt(const MapObject& object, const std::string& key);

// Timeline order: by x, then by y.
bool ComparePosByX(const MapObject& a, const MapObject& b);

// Events sorted by ComparePosByX (stable), one per object.
std::vector<std::unique_ptr<LevelEvent>> buildLevelEvents(std::vector<MapObject> objects);

// A level's spawn timeline. The map scrolls leftwards from the right edge of the screen; an
// event is released when the map has scrolled past its x. One instance at a time.
class MapEventsNode : public jb::Node {
public:
    // Loads the map of the level file (e.g. "levelData/level0.tmx"); the node becomes the
    // shared one. A missing or broken file is logged and gives a node with no events.
    static MapEventsNode* create(const std::string& file);
    // The same from map contents already read (tests, tools): map width in design points and
    // the objects of the event group.
    static MapEventsNode* createWithObjects(float mapWidth, std::vector<MapObject> objects);
    static MapEventsNode* sharedMapEventsNode();
    static void freeMapEventsNode();

    ~MapEventsNode() override;
    bool init(const std::string& file);
    bool initWithObjects(float mapWidth, std::vector<MapObject> objects);

    // Reads and sorts the events; the reading runs on its own thread, joined before returning.
    void readEventsByThread();
    void readEvent();

    void startMove() { resumeMapAction(); }
    void resumeMapAction();
    void pauseMove() { pauseMapAction(); }
    void pauseMapAction();
    bool getPauseState() const { return m_paused; }

    // The next released event (owned by the node), or null; at most one per call.
    const LevelEvent* getIsAbledEvent();
    bool getParseOver() const { return m_parseOver; }
    void retryMapEvent();
    void removeMapEventNode();

    const std::vector<std::unique_ptr<LevelEvent>>& getEvents() const { return m_events; }
    size_t getReleasedCount() const { return m_released; }
    float getMapWidth() const { return m_mapWidth; }
    float getMapSpeed() const { return m_mapSpeed; }
    // The node whose position is the timeline's position: the tiled map, which draws the
    // level's tile layers as it scrolls (a plain node when the map could not be read or the
    // node was made from objects).
    jb::Node* getMap() const { return m_map; }

    static constexpr int kMapMoveTag = 1;

private:
    bool setUpMap(jb::Node* map, float mapWidth, std::vector<MapObject> objects);
    float sceneWidth() const;

    jb::Node* m_map = nullptr;   // child at z 1
    float m_mapWidth = 0;
    float m_mapSpeed = 90;
    std::vector<MapObject> m_objects;
    std::vector<std::unique_ptr<LevelEvent>> m_events;
    size_t m_released = 0;
    bool m_parseOver = false;
    bool m_paused = true;

    static MapEventsNode* m_singleObject;
};
