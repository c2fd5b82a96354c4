"""The asset manifest: every resource path the game loads, with each %d expanded over the range
the loading code uses. Written to Resources/manifest.txt (sorted, one path a line); the asset
test checks that each entry exists and decodes.

The table is written from what the game's screens load, not from what the generator made.
"""

ARMATURES = ["monsters/boss0", "monsters/boss1", "monsters/boss2", "monsters/boss3", "monsters/bomb0",
             "monsters/bomb1", "fight/starEffect/long", "main/girl"]

EFFECTS = ["apple", "banana", "boluo", "bombCut", "bombIn", "button", "caomei", "coinGet", "combo", "crazy",
           "dragon", "fruit0", "fruit1", "fruit2", "fruitIn", "iceIn", "itemIn", "lihua", "login",
           "luckSpinRotate", "orange", "readyGo", "sword0", "sword1", "timeless", "tipIn", "tipOut", "upHero",
           "upWeapon", "win"]


def _r(fmt, *ranges):
    """fmt expanded over the cartesian product of the ranges (first range outermost)."""
    out = [fmt]
    for rg in ranges:
        out = [s.replace("%d", str(v), 1) for s in out for v in rg]
    return out


def _table():
    t = []
    # the desktop window's icon
    t += ["icon.png"]
    # start-up loading and the main menu
    t += ["startLoading/bkg.jpg", "startLoading/gif_back.png", "startLoading/gif_front.png"]
    t += _r("startLoading/hero%d.png", range(3))
    t += ["main/" + n for n in ("mainBkg.jpg", "start.png", "survival.png", "character.png", "weapon.png",
                                "luck0.png", "luck1.png", "itemSelect.png", "layerExit.png", "musicOn.png",
                                "musicOff.png", "effectOn.png", "effectOff.png", "title0.png", "title1.png",
                                "lolita1.png", "xigua.png", "juice.png")]
    t += _r("main/piece%d.png", range(5))
    # level select
    t += ["levelSelect/" + n for n in ("arrow.png", "bkg.png", "goal.png", "guide.png", "select.png",
                                       "pagePointB.png", "pagePointW.png")]
    for fmt in ("levelSelect/levelSelectLayer_%d.jpg", "levelSelect/page%d.png", "levelSelect/tipShow%d.png",
                "levelSelect/title%d.png"):
        t += _r(fmt, range(4))
    # heroes, weapons, items, upgrades
    t += ["hero/" + n for n in ("board.png", "empty.png", "emptyL.png", "reel.png", "select.png",
                                "selectButton.png", "yellowboard.png")]
    for fmt in ("hero/hero%d.png", "hero/name%d.png", "hero/introduce%d.png"):
        t += _r(fmt, range(3))
    t += ["weapon/empty.png", "weapon/select.png", "weapon/shadowL.png", "weapon/shadowS.png"]
    for fmt in ("weapon/bkg%d.png", "weapon/weapon%d.png", "weapon/name%d.png", "weapon/introduce%d.png"):
        t += _r(fmt, range(5))
    t += ["item/board.png", "item/shadow.png", "item/item5.png", "item/item6.png", "item/title.png"]
    t += _r("item/intro%d.png", range(7)) + _r("item/t%d.png", range(7))
    t += ["up/" + n for n in ("addButton.png", "bkgPoint.png", "coinAdd.png", "effect.png", "fullButton.png",
                              "level.png", "lv.png", "maxLevel.png", "scoreAdd.png", "tipBoard.png",
                              "upButton.png", "upTip.png", "whiteBoard.png")]
    # lucky wheel, daily login, shared pictures, dialogs
    t += ["lucky/" + n for n in ("luckBkg.jpg", "lamp0.png", "lamp1.png", "title.png", "select.png",
                                 "Lucky_btn0.png", "lastTime.png", "sped_up.png", "speed_sel.png", "button0.png",
                                 "button1.png", "hero.png", "weapon.png", "gift.png", "rewardSur.png",
                                 "upgrade.plist")]
    t += _r("lucky/buyGambleTime%d.png", range(3))
    t += ["daily/bkg.png", "daily/giftBase.png", "daily/tip.png"] + _r("daily/label%d.png", range(8))
    t += ["public/buttonL.png", "public/buttonS.png", "public/dragon.png", "public/shadow.png", "public/sword.png",
          "public/noCoin.png", "public/noDiamond.png"]
    t += _r("public/coin%d.png", range(4)) + _r("public/diamond%d.png", range(3))
    t += ["purchase/" + n for n in ("board.jpg", "close.png", "close1.png", "coinGif.png", "diaLabel.png",
                                    "diamondGift.png", "freeGet.png", "get.png", "getLabel.png", "give.png",
                                    "give1.png", "gongxi.png", "pingjia.png", "reward.png")]
    # fight
    t += ["fight/" + n for n in ("energyNode.png", "engrgyGif.png", "gif_back.png", "gif_front.png", "goal.png",
                                 "hand.png", "headout.png", "panel.png", "pause.png", "pauseTitle.png", "skip.png",
                                 "tipBoard.png")]
    t += _r("fight/head%d.png", range(3)) + _r("fight/map%d.jpg", range(4))
    t += ["fight/bossEffect/%s.png" % n for n in ("blink", "board", "light", "notice", "ring", "tip")]
    t += _r("fight/combo/comboPic%d.png", range(8)) + _r("fight/combo/lianqie%d.png", range(5))
    t += _r("fight/combo/add%d.png", range(4))
    t += ["fight/combo/score%d.png" % v for v in (1, 3, 5, 10, 50)]
    t += _r("fight/combo/x%d_%d.png", range(3, 11), range(2))
    t += ["fight/doubleEffect/doubleBkg.png", "fight/doubleEffect/doubleTip.png", "fight/doubleEffect/light.png",
          "fight/freezeEffect/freezeBkg.png", "fight/freezeEffect/iceTip.png", "fight/freezeEffect/ice.png",
          "fight/lightEffect/whiteLight.png", "fight/starEffect/crazyTip.png", "fight/starEffect/star.png"]
    t += _r("fight/lightEffect/light%d.png", range(9)) + _r("fight/starEffect/sword%d.png", range(3))
    # monsters
    t += _r("monsters/bead%d.png", range(6)) + _r("monsters/juice%d_%d.png", range(6), range(2))
    t += _r("monsters/fruit%d_0.png", range(24)) + _r("monsters/fruit%d_10.png", range(24))
    t += _r("monsters/fruit%d_%d.png", range(16), range(1, 3))
    t += _r("monsters/fruit16_%d.png", range(1, 7)) + ["monsters/fruit9_9.png"]
    # results, card flip, tips
    t += ["end/" + n for n in ("board.png", "effect.png", "fail.png", "newS.png", "next.png", "retry.png",
                               "runOver.png", "success.png", "toMenu.png", "cardFront.png", "cardBack.png", "question.png",
                               "title.png", "cardBkg.png", "cardWon.png")]
    t += _r("end/star%d_%d.png", range(3), range(2)) + _r("end/shadow%d.png", range(6))
    t += ["tip/" + n for n in ("go.png", "goal.png", "label.png", "maxL.png", "maxS.png", "ready.png", "tipex.png",
                               "tip18.png", "tip19.png", "tip20.png")]
    t += _r("tip/tipBkg%d.png", range(3)) + _r("tip/tip%d_0.png", range(3, 18))
    t += ["tip/tip%d_1.png" % v for v in (3, 4, 14, 15, 16)]
    t += ["levelData/tiledMapPng.png"]
    # fonts
    t += ["fonts/coinfont.fnt", "fonts/shuzi.fnt"] + _r("fonts/page%d.fnt", range(4))
    # sounds, particles, texts
    t += ["music/%s.ogg" % e for e in EFFECTS] + _r("music/bkg%d.ogg", range(5))
    t += ["particles/%s.plist" % n for n in ("leaf0", "leaf1", "ice0", "ice1", "reParticle")]
    t += ["languageXml/langueChineseValue.xml", "languageXml/langueEnglishValue.xml", "languageXml/nameConfig.xml"]
    # armatures and level maps
    t += [a + ext for a in ARMATURES for ext in (".png", ".plist", ".xml")]
    t += _r("levelData/level%d.tmx", range(28))
    return t


def paths():
    t = _table()
    assert not any("%d" in p for p in t), "unexpanded format in the manifest"
    return sorted(set(t))


def pictures():
    return [p for p in paths() if p.endswith((".png", ".jpg")) and not any(p.startswith(a + ".") for a in ARMATURES)]


def generate(res):
    (res / "manifest.txt").write_text("".join(p + "\n" for p in paths()), encoding="utf-8")
    print(f"  {len(paths())} paths")
