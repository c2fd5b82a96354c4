"""Language files and the name list under Resources/languageXml/.

Each language file is a root element with one child element per text key; the game reads the
element name as the key and the element text as the display text, so texts carry no surrounding
whitespace. The name list is a root element with one group per kind of name: "xing" holds
surnames, every other group given names.
"""
from xml.sax.saxutils import escape

# The 28 levels form a journey in four chapters of seven (one level-select page each):
# orchard, beach, jungle, volcano. (Chinese, English); short enough for the level-select board.
LEVEL_NAMES = [
    # Chapter 1: the orchard
    ("果园大门", "Orchard Gate"),
    ("苹果小路", "Apple Lane"),
    ("梨树林", "Pear Grove"),
    ("樱桃山坡", "Cherry Hill"),
    ("莓果田", "Berry Fields"),
    ("老风车", "Old Windmill"),
    ("丰收谷仓", "Harvest Barn"),
    # Chapter 2: the beach
    ("金色沙滩", "Golden Sands"),
    ("椰子海湾", "Coconut Bay"),
    ("贝壳湾", "Shell Cove"),
    ("潮汐水洼", "Tide Pools"),
    ("白色灯塔", "Lighthouse"),
    ("珊瑚礁", "Coral Reef"),
    ("海盗沉船", "Pirate Wreck"),
    # Chapter 3: the jungle
    ("丛林边缘", "Jungle Edge"),
    ("藤蔓吊桥", "Vine Bridge"),
    ("香蕉营地", "Banana Camp"),
    ("猴子瀑布", "Monkey Falls"),
    ("芒果遗迹", "Mango Ruins"),
    ("迷雾沼泽", "Misty Swamp"),
    ("神庙之门", "Temple Gate"),
    # Chapter 4: the volcano
    ("灰烬之路", "Ash Road"),
    ("熔岩小溪", "Lava Creek"),
    ("余烬洞窟", "Ember Caves"),
    ("黑曜石关", "Obsidian Pass"),
    ("火焰喷泉", "Fire Geyser"),
    ("火山口", "Crater Rim"),
    ("巨龙之巅", "Dragon Peak"),
]

# Keys 0..5 of the text table, then LEVEL0..LEVEL27.
WORDS = [
    ("OK", "确定", "OK"),
    ("CRAZY", "狂暴", "Crazy"),
    ("ICE", "冰冻", "Freeze"),
    ("DOUBLE", "双倍", "Double"),
    ("PITAYA", "火龙果", "Pitaya"),
    ("BOMB", "炸弹", "Bomb"),
]

SURNAMES = ["王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
            "胡", "郭", "何", "林", "罗", "高", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯",
            "邓", "曹", "彭", "曾", "萧", "田", "董", "潘", "袁", "蔡", "蒋", "余", "欧阳", "司马",
            "上官", "诸葛"]
# Given names in two groups; the game draws from all of them alike.
GIVEN_NAMES = {
    "nan": ["伟", "强", "磊", "军", "洋", "勇", "杰", "涛", "明", "超", "浩然", "子轩", "宇航",
            "俊杰", "志强", "天佑", "博文", "一鸣", "晓东", "建国", "文轩", "思远", "飞", "鹏"],
    "nv": ["芳", "娜", "敏", "静", "丽", "艳", "婷", "雪", "琳", "颖", "欣怡", "梓涵", "诗涵",
           "雨桐", "佳怡", "梦琪", "若曦", "晓雯", "婉清", "思琪", "可馨", "美玲", "月", "霞"],
}


# Keys after LEVEL27.
LATER_WORDS = [
    # beside the hand that shows a new player the swipe, in the first fight
    ("SWIPE", "滑动切水果！", "Swipe to slice!"),
    # the gift code dialog of the desktop
    ("GIFT_PROMPT", "请输入礼包码", "Type your gift code"),
    ("GIFT_WAIT", "正在验证礼包码…", "Checking your code..."),
    ("GIFT_GOT", "恭喜获得", "You got"),
    ("GIFT_INVALID", "礼包码无效", "this code is not valid"),
    ("GIFT_OFFLINE", "无法连接网络", "no connection"),
]


def text_table(language):
    """(key, text) pairs of one language, 0 for Chinese, 1 for English, in key order."""
    rows = [(key, texts[language]) for key, *texts in WORDS]
    rows += [(f"LEVEL{n}", names[language]) for n, names in enumerate(LEVEL_NAMES)]
    rows += [(key, texts[language]) for key, *texts in LATER_WORDS]
    return rows


def xml_document(root, children):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', f"<{root}>"]
    lines += children
    lines.append(f"</{root}>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def language_file(language):
    return xml_document("language", [f"    <{key}>{escape(text)}</{key}>"
                                     for key, text in text_table(language)])


def name_list():
    groups = [("xing", SURNAMES)] + list(GIVEN_NAMES.items())
    children = []
    for group, names in groups:
        children.append(f"    <{group}>")
        children += [f"        <name>{escape(name)}</name>" for name in names]
        children.append(f"    </{group}>")
    return xml_document("names", children)


def generate(resources):
    assert len(LEVEL_NAMES) == 28, "one name per level"
    out = resources / "languageXml"
    out.mkdir(parents=True, exist_ok=True)
    (out / "langueChineseValue.xml").write_bytes(language_file(0))
    (out / "langueEnglishValue.xml").write_bytes(language_file(1))
    (out / "nameConfig.xml").write_bytes(name_list())
    print("  languageXml: 2 language files, name list")
