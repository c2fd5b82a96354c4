#include "Fight/FightLoading.h"

#include <cstdlib>
#include <iterator>

#include "Fight/DragonLayer.h"
#include "SpriteObject/SpriteAniManager.h"
#include "Survival/ScreenSupport.h"
#include "ToolsFun/ToolsFun.h"
#include "app/Director.h"
#include "audio/AudioEngine.h"
#include "fx/ArmatureDataCache.h"
#include "fx/ParticleSystem.h"
#include "render/TextureCache.h"
#include "scene/LabelBMFont.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace {

const char* const kMenuArmature = "main/girl";

// What both fights may show beyond the lists: the card flip's mark of the card won, and the
// pitaya's combo picture, flash, juice stain and the boss hit blinks the level fight builds.
const char* const kLaterPictures[] = {"end/cardWon.png", "fight/combo/lianqie4.png", "levelSelect/guide.png",
                                      "main/juice.png", "fight/bossEffect/blink.png"};
// The fonts of the fights' labels, of the swipe guide's words and of the result and card screens.
const char* const kFonts[] = {"fonts/coinfont.fnt", "fonts/page0.fnt", "fonts/shuzi.fnt"};
// The trails of the leaf and ice blades, and the dragon's sparks.
const char* const kParticleFiles[] = {"particles/leaf0.plist", "particles/leaf1.plist", "particles/ice0.plist",
                                      "particles/ice1.plist", DragonLayer::kSparkFile};

}  // namespace

FightLoading::FightLoading(std::vector<std::string>& images, std::vector<std::string>& armatures)
    : m_images(images), m_armatures(armatures) {}

bool FightLoading::init() {
    if (!Layer::init()) return false;
    m_images.clear();
    m_armatures.clear();
    setKeypadEnabled(true);

    const jb::Vec2 centre = screen::centre();
    jb::Sprite* background = screen::sprite("startLoading/bkg.jpg");
    background->setPosition(centre);
    addChild(background, -50);
    jb::Sprite* heroPicture = screen::sprite(screen::numbered("startLoading/hero%d.png", static_cast<int>(lrand48() % 3)));
    heroPicture->setPosition(centre);
    addChild(heroPicture, -20);

    m_progress = jb::ProgressTimer::create(screen::sprite("startLoading/gif_front.png"));
    m_progress->setType(jb::ProgressTimer::Type::Bar);
    m_progress->setMidpoint(jb::Vec2(0, 1));
    m_progress->setBarChangeRate(jb::Vec2(1, 0));
    m_progress->setPercentage(0);
    m_progress->setPosition(screen::ref(400, 60));
    addChild(m_progress, 2);
    jb::Sprite* barBack = screen::sprite("startLoading/gif_back.png");
    barBack->setPosition(screen::ref(400, 60));
    addChild(barBack, 1);

    scheduleOnce(&FightLoading::startLoading, 0.1f);
    return true;
}

void FightLoading::startLoading(float) {
    beforeLoading();
    jb::ArmatureDataCache::getInstance()->removeArmatureFileInfo(kMenuArmature);
    loadImageList();
    loadArmatureList();
}

void FightLoading::loadImageList() {
    m_images.clear();
    fillImages(m_images);
    m_imageCount = static_cast<int>(m_images.size());
}

void FightLoading::loadArmatureList() {
    m_armatures.clear();
    fillArmatures(m_armatures);
    m_armatureCount = static_cast<int>(m_armatures.size());
    jb::ArmatureDataCache* armatures = jb::ArmatureDataCache::getInstance();
    for (const std::string& base : m_armatures) {
        armatures->addArmatureFileInfoAsync(base + ".png", base + ".plist", base + ".xml",
                                            [this](bool) { armatureLoaded(); }, this);
    }
}

void FightLoading::armatureLoaded() {
    countCompletion();
    if (m_completed == m_armatureCount) loadImages();
}

void FightLoading::loadImages() {
    jb::TextureCache* cache = jb::Director::getInstance()->getTextureCache();
    for (const std::string& path : m_images) {
        cache->addImageAsync(path, [this](jb::Texture2D* texture) { imageLoaded(texture); }, this);
    }
}

void FightLoading::imageLoaded(jb::Texture2D*) {
    // A picture that could not be loaded still counts, so that the screen never waits forever.
    countCompletion();
    if (m_completed == getTotalCount()) {
        loadLaterImages();
        scheduleOnce(&FightLoading::loadingEnd, 1.0f);
    }
}

void FightLoading::loadLaterImages() {
    std::vector<std::string> later;
    fillLaterImages(later);
    later.insert(later.end(), std::begin(kLaterPictures), std::end(kLaterPictures));
    // The combo words the combo pictures show beside their counts.
    for (int i = 0; i <= 3; ++i) later.push_back(screen::numbered("fight/combo/add%d.png", i));
    // The fonts' descriptions are read now and their pages load with the pictures; the particle
    // files are small and read now; every effect is decoded now where a device plays them.
    for (const char* font : kFonts) {
        if (auto config = jb::BMFontConfig::load(font)) later.insert(later.end(), config->pageFiles.begin(), config->pageFiles.end());
    }
    for (const char* file : kParticleFiles) jb::ParticleSystem::preloadFile(file);
    for (const char* effect : gMusicEffectName) jb::AudioEngine::instance().preloadEffect(effect);
    jb::TextureCache* cache = jb::Director::getInstance()->getTextureCache();
    for (const std::string& path : later) cache->addImageAsync(path, nullptr, this);
}

void FightLoading::countCompletion() {
    ++m_completed;
    m_progress->setPercentage(static_cast<float>(m_completed * 100) / getTotalCount());
}

void FightLoading::loadingEnd(float) { openFight(); }

void FightLoading::releaseLoaded(const std::vector<std::string>& armatures) {
    jb::Director::getInstance()->getTextureCache()->removeAllTextures();
    jb::ArmatureDataCache* cache = jb::ArmatureDataCache::getInstance();
    for (const std::string& base : armatures) cache->removeArmatureFileInfo(base);
    SpriteAniManager::sharedAniManager()->releaseAllByInstande(false);
    const std::string menu = kMenuArmature;
    cache->addArmatureFileInfo(menu + ".png", menu + ".plist", menu + ".xml");
}
