# The text of every page of the guide: the start pages, the system and data sections, the chapters, the writers.
import random

import guide_layout as layout
import guide_world as world
from guide_html import a, img, page, pic, table

SECTIONS = [  # (folder, title, one line about it) in the order the start page lists them
    ("system1", "基本システム", "画面の見かた、メニュー、セーブなど冒険の基本"),
    ("system2", "戦闘システム", "行動順、TPゲージ、状態異常、隊列"),
    ("magic", "魔法", "六つの属性と全24種の魔法"),
    ("attack", "技", "仲間ごとの技と連携技、全46種"),
    ("summon", "契約精霊", "灯核に宿る七体の精霊"),
    ("item1", "道具", "回復アイテムと大事なもの"),
    ("item2", "武器・防具", "装備品の性能と入手場所"),
    ("compound1", "合成の基本", "錬成釜の使いかた"),
    ("compound2", "合成レシピ", "全80種のレシピ一覧"),
    ("icon", "アイコンの見かた", "このガイドで使っている記号"),
    ("monster", "モンスター図鑑", "114種のデータと出現場所"),
    ("writers", "執筆者紹介", "このガイドを作った人たち"),
]

HERO_JOINS = {2: "リュシア", 5: "ガルド", 6: "ネムル", 11: "カデリナ", 18: "ヨアヒム"}


def story(n):
    return f"story{n:02d}"


def chapter_files(n):
    files = layout.section_files()[story(n)]
    maps = [f for f, m in files if m.get("role") == "map"]
    scenes = [f for f, m in files if m.get("role") == "scene"]
    world_map = next((f for f, m in files if m.get("role") == "world"), None)
    return maps, scenes, world_map


STEP_TEMPLATES = [
    "{place}に着いたら、まず{npc}に話しかける。ここで次の目的地が示される。",
    "{npc}の頼みを引き受ける。報酬は{item}。",
    "道具屋で{item}を買いそろえておく。この先しばらく店がない。",
    "宝箱を回収しながら奥へ。{item}は取り逃しやすいので注意。",
    "夜になるのを待ってから進む。宿屋に泊まると時間を進められる。",
    "{npc}から灯核のかけらの話を聞く。ティオの羅針盤が反応する。",
    "分かれ道は右へ。左は行き止まりだが{item}が置いてある。",
    "セーブポイント（灯の祠）で記録しておこう。HPとMPも回復する。",
    "イベント戦闘。負けても進行するが、勝つと{item}がもらえる。",
    "仲間と会話するイベント。選んだ答えで後の台詞が少し変わる。",
    "{npc}が道を開けてくれる。ここから先は敵が強くなる。",
    "仕掛けを解く。床の模様と同じ順番にスイッチを押せばよい。",
]


def steps(n, pictures, seed=""):
    rng = random.Random(f"steps:{n}{seed}")
    place = world.CHAPTER[n][1]
    items = [c[0] for c in world.CONSUMABLES[:13]]
    out = []
    for p, template in zip(pictures, rng.sample(STEP_TEMPLATES, len(pictures))):
        out.append((p, template.format(place=place, npc=rng.choice(world.NPCS), item=rng.choice(items))))
    return out


def monster_rows(folder, ms, n):
    rows = [("No.", "名前", "HP", "弱点", "落とす物")]
    for num in sorted(ms):
        m = ms[num]
        if m["chapter"] == n:
            rows.append((num, a(folder, f"monster/index.htm#m{num}", m["name"]), m["hp"], m["weak"], m["drop"]))
    return rows


def chapter_nav(n):
    numbers = [c[0] for c in world.CHAPTERS]
    i = numbers.index(n)
    folder = story(n)
    links = []
    if i > 0:
        links.append(a(folder, f"{story(numbers[i - 1])}/index.htm", f"≪ 第{numbers[i - 1]}章"))
    links.append(a(folder, "index.htm", "目次"))
    if i + 1 < len(numbers):
        links.append(a(folder, f"{story(numbers[i + 1])}/index.htm", f"第{numbers[i + 1]}章 ≫"))
    return '<p class="nav">' + "　｜　".join(links) + "</p>"


def chapter_page(n, ms):
    folder = story(n)
    _, place, _, synopsis = world.CHAPTER[n]
    maps, scenes, world_map = chapter_files(n)
    second = n in layout.SECOND_PAGE_CHAPTERS
    main_scenes = scenes[: (len(scenes) + 1) // 2] if second else scenes
    body = [chapter_nav(n)]
    lead = scenes[0]
    body.append(pic(folder, f"{folder}/{lead}", 240, 180, place, "章の始まり"))
    body.append(f"<p><b>{world.ACT_TITLES[world.act_of(n)]}</b></p>")
    body.append(f"<p>{synopsis}</p>")
    if n in HERO_JOINS:
        body.append(f"<p>この章で<b>{HERO_JOINS[n]}</b>が仲間になります。"
                    f"{a(folder, 'system2/index.htm', '戦闘システム')}の隊列の説明も読んでおきましょう。</p>")
    if world_map:
        body.append(f"<p>{a(folder, f'{folder}/{world_map}', 'ワールドマップで場所を確認する')}（クリックすると大きく表示されます）</p>")
    if second:
        body.append(f"<p>この章はサブイベントが多いため、後半は{a(folder, f'{folder}/index2.htm', '次のページ')}で解説します。</p>")
    body.append('<br class="clear">')
    body.append("<h2>この章の流れ</h2>")
    for p, text in steps(n, main_scenes):
        body.append(pic(folder, f"{folder}/{p}", 160, 120, f"{place}（{p[5:7]}）"))
        body.append(f"<p>{text}</p><br class=\"clear\">")
    if maps:
        body.append("<h2>マップと宝箱</h2>")
        for i, m in enumerate(maps, 1):
            body.append(pic(folder, f"{folder}/{m}", 240, 200, f"マップ{i}"))
            rows = [("番号", "中身")] + [(j, item) for j, item in enumerate(world.chest_contents(n, i), 1)]
            body.append(table(rows))
            body.append('<br class="clear">')
    else:
        body.append("<h2>マップ</h2><p>この章にはマップがありません。会話の順番は上の流れのとおりです。</p>")
    rows = monster_rows(folder, ms, n)
    body.append("<h2>出現モンスター</h2>")
    body.append(table(rows) if len(rows) > 1 else "<p>この章には新しいモンスターは出現しません。</p>")
    bosses = [(num, m) for num, m in sorted(ms.items()) if m["boss"] and m["chapter"] == n]
    for num, m in bosses:
        body.append(f"<h2>ボス：{m['name']}</h2>")
        body.append(pic(folder, f"monster/m{num}.jpg", 128, 128, m["name"]))
        body.append(f"<p>HP {m['hp']}、弱点は{m['weak']}属性。{boss_advice(num)}</p>")
        body.append(f"<p>倒すと{m['drop']}が手に入る。{a(folder, f'monster/index.htm#m{num}', '図鑑のデータ')}</p>")
        body.append('<br class="clear">')
    body.append(chapter_nav(n))
    return page(folder, f"第{n}章　{place}", "\n".join(body), [f"<a href=\"../index.htm#story\">攻略チャート</a>"])


def boss_advice(num):
    rng = random.Random(f"advice:{num}")
    tips = ["最初のターンにリュシアの鼓舞の歌で攻撃力を上げておくと楽になる。",
            "全体攻撃の前に必ず力をためる動作があるので、そのターンはガルドの城壁構えで守ろう。",
            "HPが半分を切ると行動が２回になる。回復役は常にHPを７割以上に保ちたい。",
            "取り巻きを先に倒すと、ボスの守備力が下がる。",
            "状態異常の攻撃が多い。浄化の鐘か目覚めの鈴を多めに用意しよう。"]
    return " ".join(rng.sample(tips, 2))


def chapter_second_page(n):
    folder = story(n)
    place = world.CHAPTER[n][1]
    _, scenes, _ = chapter_files(n)
    later = scenes[(len(scenes) + 1) // 2:]
    body = [f"<p>{a(folder, f'{folder}/index.htm', '前のページ')}の続きです。ここではサブイベントと後半の流れをまとめます。</p>"]
    body.append("<h2>後半の流れ</h2>")
    for p, text in steps(n, later, seed=":later"):
        body.append(pic(folder, f"{folder}/{p}", 160, 120, f"{place}（{p[5:7]}）"))
        body.append(f"<p>{text}</p><br class=\"clear\">")
    rng = random.Random(f"side:{n}")
    body.append("<h2>サブイベント</h2>")
    rows = [("依頼人", "内容", "報酬")]
    for npc in rng.sample(world.NPCS, 4):
        rows.append((npc, rng.choice(["落とし物を探す", "手紙を届ける", "魔物を退治する", "素材を集める", "道案内をする"]),
                     rng.choice([c[0] for c in world.CONSUMABLES[:13]])))
    body.append(table(rows))
    body.append(f"<p>{a(folder, f'{folder}/index.htm', '第' + str(n) + '章の前半へ戻る')}</p>")
    return page(folder, f"第{n}章　{place}（後半）", "\n".join(body),
                [a(folder, f"{folder}/index.htm", f"第{n}章")])


def start_page(draft=False):
    body = []
    body.append(img("", "system1/sys1.jpg", 320, 240, world.TITLE) + "<br>")
    body.append(f"<p>{world.WORLD_INTRO}</p>")
    if draft:
        body.append('<p class="note">【作業用】公開前の下書きです。リンク切れの確認が終わったら index.htm に差し替えます。</p>')
    body.append("<h2>システムとデータ</h2><ul>")
    for folder, title, note in SECTIONS:
        body.append(f"<li>{a('', f'{folder}/index.htm', title)}　…　{note}</li>")
    body.append("</ul>")
    body.append('<h2><a name="story">攻略チャート</a></h2>')
    for act in (1, 2, 3):
        body.append(f"<p><b>{world.ACT_TITLES[act]}</b></p><ul>")
        for n, place, _, _ in world.CHAPTERS:
            if world.act_of(n) == act:
                extra = "（前後編）" if n in layout.SECOND_PAGE_CHAPTERS else ""
                body.append(f"<li>{a('', f'{story(n)}/index.htm', f'第{n}章　{place}')}{extra}</li>")
        body.append("</ul>")
    body.append("<h2>主な登場人物</h2>")
    body.append(table([("名前", "年齢", "肩書き", "紹介")] + [h for h in world.HEROES]))
    body.append(table([("敵", "紹介")] + world.VILLAINS))
    body.append(f"<p>{a('', 'about.htm', 'このガイドについて')}</p>")
    title = world.GUIDE_NAME + ("（下書き）" if draft else "")
    return page("", title, "\n".join(body))


def about_page():
    body = f"""<h2>このガイドについて</h2>
<p>「{world.GUIDE_NAME}」は、{world.TITLE}（{world.TITLE_KANA}）を最後まで遊ぶための攻略資料です。
ゲームの発売後、{world.EDITOR}のメンバーが一年かけて全章を遊び、マップ・宝箱・モンスターのデータを集めました。</p>
<h2>読みかた</h2>
<ul>
<li>攻略チャートは章ごとのページに分かれています。各ページの上下にある「≪」「≫」で前後の章へ移れます。</li>
<li>画像をクリックすると大きく表示されます。</li>
<li>記号の意味は{a('', 'icon/index.htm', 'アイコンの見かた')}をご覧ください。</li>
</ul>
<h2>欠番について</h2>
<p>第19章と第20章は、ゲーム中では短い会話イベントだけで終わるため、このガイドでは第18章と第21章の中で扱っています。
モンスター図鑑の番号にも欠番がありますが、これはゲーム内の図鑑の番号をそのまま使っているためです。</p>
<h2>更新履歴</h2>
{table([("版", "内容"), ("1.00", "正規版として公開"), ("0.90", "第二部と終章を追加"), ("0.50", "第一部の攻略チャートを公開")])}
<h2>ご連絡</h2>
<p>誤りを見つけたら <a href="mailto:guide@quirrabel.example">guide@quirrabel.example</a> までお知らせください。</p>"""
    return page("", "このガイドについて", body)


def system1_page():
    folder = "system1"
    notes = {
        1: "タイトル画面。「つづきから」は記録が一つもないと選べません。",
        2: "フィールド画面。左上にパーティの先頭の仲間のHPとMPが表示されます。",
        3: "メニュー画面。Xキーで開きます。",
        4: "操作方法の一覧。キーの割り当ては設定画面で変えられます。",
        5: "ステータス画面。能力値はレベルと装備で変わります。",
        6: "装備画面。武器・防具・装飾品を一つずつ装備できます。",
        7: "アイテム画面。道具は99個まで持てます。",
        8: "昼と夜。夜にしか開かない扉や、夜だけ出るモンスターがいます。",
        9: "セーブ画面。記録は三つまで。灯の祠でのみセーブできます。",
        10: "ワールドマップの記号。Aキーでいつでも地図を開けます。",
        11: "お店の画面。売値は買値の半分です。",
        12: "宿屋の画面。泊まるとHP・MP・TPが全快し、朝になります。",
        13: "レベルと必要経験値。レベルの上限は99です。",
    }
    body = ["<p>冒険の基本操作と画面の見かたをまとめます。戦闘については"
            f"{a(folder, 'system2/index.htm', '戦闘システム')}をご覧ください。</p>"]
    for f, meta in layout.section_files()[folder]:
        if meta.get("role") == "system":
            n = meta["n"]
            size = (320, 240) if f.endswith(".jpg") else (240, 150)
            body.append(f"<h2>{n}．{notes[n].split('。')[0]}</h2>")
            body.append(pic(folder, f"{folder}/{f}", *size, f"画面{n}"))
            body.append(f"<p>{notes[n]}</p><br class=\"clear\">")
    return page(folder, "基本システム", "\n".join(body))


def system2_page():
    folder = "system2"
    notes = {
        1: ("戦闘画面", "左下がコマンド、右下が仲間のHP。敵の名前は敵にカーソルを合わせると表示されます。"),
        2: ("行動順", "素早さの高い順に行動します。同じ素早さなら仲間が先です。"),
        3: ("TPゲージ", "技を使うためのゲージです。攻撃する・受けるたびにたまります。"),
        4: ("状態異常", "戦闘が終わっても治らない状態異常があります。灰化は第二部から登場します。"),
        5: ("隊列", "前列は与えるダメージも受けるダメージも大きく、後列はどちらも小さくなります。"),
        6: ("技の選択", "使える技だけが明るく表示されます。"),
        7: ("勝利画面", "経験値は戦闘不能の仲間には入りません。"),
    }
    body = ["<p>戦闘はコマンド選択式のターン制です。素早さと隊列、そしてTPの使いかたが勝敗を分けます。</p>"]
    for f, meta in layout.section_files()[folder]:
        if meta.get("role") == "battle":
            title, note = notes[meta["n"]]
            body.append(f"<h2>{title}</h2>")
            size = (320, 240) if f.endswith(".jpg") else (300, 150)
            body.append(pic(folder, f"{folder}/{f}", *size, title))
            body.append(f"<p>{note}</p><br class=\"clear\">")
    body.append(f"<p>技の一覧は{a(folder, 'attack/index.htm', '技のページ')}、魔法は{a(folder, 'magic/index.htm', '魔法のページ')}へ。</p>")
    return page(folder, "戦闘システム", "\n".join(body))


def magic_page():
    folder = "magic"
    body = ["<p>魔法は六つの属性（灯・風・水・土・灰・星）と回復・補助に分かれます。属性には相性があり、"
            "弱点を突くとダメージが1.5倍になります。</p>",
            pic(folder, "magic/mag1.gif", 300, 300, "属性の相関図"), '<br class="clear">', "<h2>魔法一覧</h2>"]
    rows = [("画像", "名前", "属性", "MP", "効果")]
    for i, (element, name, mp, effect) in enumerate(world.SPELLS):
        picture = a(folder, f"magic/mag{i + 2}.jpg", img(folder, f"magic/mag{i + 2}.jpg", 80, 60, name)) if i < 14 else "－"
        rows.append((picture, name, element, mp, effect))
    body.append(table(rows))
    body.append("<h2>誰が覚えるか</h2>")
    body.append(pic(folder, "magic/mag16.gif", 420, 310, "魔法の習得表"))
    body.append("<p>ガルドは魔法を覚えません。代わりに技が充実しています。</p>")
    return page(folder, "魔法", "\n".join(body))


def attack_page(second):
    folder = "attack"
    moves = world.techniques()
    half = moves[23:] if second else moves[:23]
    body = []
    if not second:
        body.append("<p>技はTPを使って繰り出す、仲間それぞれの特技です。レベルが上がるか、イベントで覚えます。"
                    f"後半は{a(folder, 'attack/index2.htm', '次のページ')}に続きます。</p>")
        body.append(pic(folder, "attack/event1.gif", 420, 280, "技の習得イベント"))
        body.append('<br class="clear">')
    else:
        body.append(f"<p>{a(folder, 'attack/index.htm', '前のページ')}の続きです。</p>")
    who_now = None
    for n, who, name, cost, effect in half:
        if who != who_now:
            body.append(f"<h2>{who}</h2>")
            who_now = who
        body.append(pic(folder, f"attack/att{n:02d}.jpg", 160, 120, name))
        body.append(f"<p><b>{name}</b>（TP {cost}）<br>{effect}</p><br class=\"clear\">")
    title = "技（後半）" if second else "技"
    return page(folder, title, "\n".join(body), [a(folder, "attack/index.htm", "技")] if second else None)


def summon_page():
    folder = "summon"
    rows = [("名前", "属性", "契約できる章", "効果")] + [s for s in world.SPIRITS]
    body = ["<p>灯核の近くで精霊と契約すると、戦闘中に呼び出せるようになります。呼び出すと全員のTPを50使います。</p>",
            pic(folder, "summon/sum01.gif", 360, 300, "契約精霊と灯核"), '<br class="clear">', table(rows)]
    return page(folder, "契約精霊", "\n".join(body))


def item1_page():
    folder = "item1"
    rows = [("名前", "値段", "効果")] + [(n, f"{p}{world.MONEY}" if p else "非売品", e) for n, p, e in world.CONSUMABLES]
    body = ["<p>道具は戦闘中とフィールドで使えます。道具袋の画面の見かたは次のとおりです。</p>",
            pic(folder, "item1/itm1.gif", 360, 200, "道具袋の見かた"), '<br class="clear">', table(rows),
            f"<p>武器と防具は{a(folder, 'item2/index.htm', '武器・防具のページ')}にあります。</p>"]
    return page(folder, "道具", "\n".join(body))


def gear_rows(kinds, base, step):
    rows = [("名前", "装備できる人", "性能", "値段", "入手できる章")]
    for m, material in enumerate(world.MATERIALS):
        for who, kind in kinds:
            chapter = world.CHAPTERS[min(len(world.CHAPTERS) - 1, m * 4 + len(who) % 3)][0]
            rows.append((f"{material}の{kind}", who, base + m * step + len(kind) * 2,
                         f"{(m + 1) ** 2 * 60 + len(kind) * 10}{world.MONEY}",
                         a("item2", f"{story(chapter)}/index.htm", f"第{chapter}章")))
    return rows


def item2_page(second):
    folder = "item2"
    if second:
        body = [f"<p>{a(folder, 'item2/index.htm', '武器')}に続いて防具です。性能は守備力です。</p>",
                table(gear_rows(world.ARMOUR_KINDS, 4, 6))]
        return page(folder, "防具", "\n".join(body), [a(folder, "item2/index.htm", "武器・防具")])
    body = [f"<p>武器の一覧です。性能は攻撃力です。防具は{a(folder, 'item2/index2.htm', '次のページ')}。</p>",
            table(gear_rows(world.WEAPON_KINDS, 8, 9))]
    return page(folder, "武器", "\n".join(body))


def compound1_page():
    folder = "compound1"
    body = ["<p>第11章で学術都市パラメノスに着くと、カデリナの錬成釜で合成ができるようになります。"
            "二つの素材を釜に入れると、新しい道具や装備が生まれます。</p>",
            pic(folder, "compound1/gou1.jpg", 400, 300, "錬成釜"), '<br class="clear">',
            "<h2>合成の流れ</h2>", pic(folder, "compound1/gou2.gif", 420, 220, "合成の流れ"), '<br class="clear">',
            f"<p>レシピの一覧は{a(folder, 'compound2/index.htm', '合成レシピ')}をご覧ください。</p>"]
    return page(folder, "合成の基本", "\n".join(body))


def recipes():
    rng = random.Random("recipes")
    things = [c[0] for c in world.CONSUMABLES[:15]] + [f"{m}の{k}" for m in world.MATERIALS[:6] for _, k in world.WEAPON_KINDS[:3]]
    out = []
    for i in range(80):
        x, y = rng.sample(things, 2)
        result = rng.choice(["浄めの", "輝く", "古びた", "星の", "灰払いの", "精霊の"]) + rng.choice(["護符", "香", "腕輪", "小瓶", "宝珠", "羽根"])
        out.append((i + 1, x, y, result, rng.choice(["成功率 100%", "成功率 80%", "成功率 50%", "第二部から"])))
    return out


def compound2_page(second):
    folder = "compound2"
    all_recipes = recipes()
    chunk = all_recipes[40:] if second else all_recipes[:40]
    rows = [("番号", "素材1", "素材2", "できるもの", "備考")] + chunk
    if second:
        body = [f"<p>{a(folder, 'compound2/index.htm', 'レシピ1～40')}の続きです。</p>", table(rows)]
        return page(folder, "合成レシピ（41～80）", "\n".join(body), [a(folder, "compound2/index.htm", "合成レシピ")])
    body = [f"<p>合成のしかたは{a(folder, 'compound1/index.htm', '合成の基本')}へ。続きは{a(folder, 'compound2/index2.htm', 'レシピ41～80')}。</p>",
            table(rows)]
    return page(folder, "合成レシピ（1～40）", "\n".join(body))


def icon_page():
    folder = "icon"
    notes = {1: "属性アイコン。魔法・技・弱点の欄で使っています。", 2: "状態異常アイコン。戦闘画面の名前の横に出ます。",
             3: "アイテム種別アイコン。道具と装備の一覧で使っています。"}
    body = ["<p>このガイドとゲーム画面で使われている記号です。</p>"]
    for i in (1, 2, 3):
        body.append(pic(folder, f"icon/icon{i}.gif", 360, 150, notes[i].split("。")[0]))
        body.append(f"<p>{notes[i]}</p><br class=\"clear\">")
    return page(folder, "アイコンの見かた", "\n".join(body))


def monster_page(ms):
    folder = "monster"
    body = ["<p>ゲーム内の図鑑の番号順です。200番台はボス、300番台は通常のモンスター、500番台は隠しボスです。"
            "画像をクリックすると大きく表示されます。</p>"]
    rows = [("No.", "画像", "名前", "種族", "HP", "経験値", "お金", "弱点", "落とす物", "出現場所")]
    for num in sorted(ms):
        m = ms[num]
        where = a(folder, f"{story(m['chapter'])}/index.htm", f"第{m['chapter']}章")
        thumb = a(folder, f"monster/m{num}.jpg", img(folder, f"monster/m{num}.jpg", 64, 64, m["name"]))
        rows.append((f'<a name="m{num}">{num}</a>', thumb, m["name"], m["kind"], m["hp"], m["exp"],
                     f"{m['money']}{world.MONEY}", m["weak"], m["drop"], where))
    body.append(table(rows))
    return page(folder, "モンスター図鑑", "\n".join(body))


def writers_page():
    folder = "writers"
    body = [f"<p>{world.GUIDE_NAME}は次の六人で作りました。</p>"]
    for i, (handle, role, text) in enumerate(world.WRITERS, 1):
        body.append(pic(folder, f"writers/img{i:03d}.jpg", 120, 120, handle))
        body.append(f"<p><b>{handle}</b>（{role}）<br>{text}</p><br class=\"clear\">")
    return page(folder, "執筆者紹介", "\n".join(body))


def all_pages():
    """{path from the guide's root: bytes} for every page in the content set."""
    ms = world.monsters(layout.MONSTERS)
    out = {"index.htm": start_page(), "_index.htm": start_page(draft=True), "about.htm": about_page(),
           "system1/index.htm": system1_page(), "system2/index.htm": system2_page(), "magic/index.htm": magic_page(),
           "attack/index.htm": attack_page(False), "attack/index2.htm": attack_page(True),
           "summon/index.htm": summon_page(), "item1/index.htm": item1_page(), "item2/index.htm": item2_page(False),
           "item2/index2.htm": item2_page(True), "compound1/index.htm": compound1_page(),
           "compound2/index.htm": compound2_page(False), "compound2/index2.htm": compound2_page(True),
           "icon/index.htm": icon_page(), "monster/index.htm": monster_page(ms), "writers/index.htm": writers_page()}
    for n, *_ in world.CHAPTERS:
        out[f"{story(n)}/index.htm"] = chapter_page(n, ms)
        if n in layout.SECOND_PAGE_CHAPTERS:
            out[f"{story(n)}/index2.htm"] = chapter_second_page(n)
    return out
