# The frame every page of the guide shares, and the small functions that write links and tables in Shift-JIS HTML.
import guide_world as world

STYLE = """body { background: #f8f4e8; color: #332a24; font-size: 14px; line-height: 1.6; margin: 12px 24px; }
a:link { color: #7a3c10; } a:visited { color: #6a5238; }
h1 { background: #5a3a22; color: #fff4dc; padding: 6px 12px; font-size: 20px; border-left: 8px solid #d8a850; }
h2 { border-bottom: 2px solid #b89870; color: #5a3a22; font-size: 16px; padding-left: 4px; }
table.data { border-collapse: collapse; margin: 8px 0; }
table.data th { background: #e6d6b4; border: 1px solid #a89070; padding: 2px 8px; }
table.data td { border: 1px solid #c8b090; padding: 2px 8px; background: #fffdf6; }
p.nav { background: #efe4cc; padding: 4px 8px; font-size: 13px; }
p.note { color: #7a5a3a; font-size: 12px; }
div.pic { float: left; margin: 0 14px 8px 0; font-size: 12px; text-align: center; }
br.clear { clear: both; }
address { border-top: 1px solid #b89870; margin-top: 24px; padding-top: 4px; font-size: 12px; font-style: normal; }"""


def rel(folder, target):
    """The link from a page in folder ('' at the top) to target, a path from the guide's root."""
    if not folder:
        return target
    if target.startswith(folder + "/"):
        return target[len(folder) + 1:]
    return "../" + target


def a(folder, target, text):
    return f'<a href="{rel(folder, target)}">{text}</a>'


# Picture sizes by path, filled in by the generator once the pictures are drawn; a picture is shown
# at most as large as the box a page asks for, keeping its proportions.
SIZES = {}


def img(folder, target, w, h, alt):
    if target in SIZES:
        iw, ih = SIZES[target]
        scale = min(w / iw, h / ih, 1.0)
        w, h = round(iw * scale), round(ih * scale)
    return f'<img src="{rel(folder, target)}" width="{w}" height="{h}" alt="{alt}" border="0">'


def pic(folder, target, w, h, alt, note=None):
    """A picture floating left with its caption; clicking it opens the picture at full size."""
    inner = a(folder, target, img(folder, target, w, h, alt))
    return f'<div class="pic">{inner}<br>{note or alt}</div>'


def table(rows, head=True):
    out = ['<table class="data">']
    for i, row in enumerate(rows):
        tag = "th" if head and i == 0 else "td"
        out.append("<tr>" + "".join(f"<{tag}>{cell}</{tag}>" for cell in row) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def page(folder, title, body, crumbs=None):
    top = a(folder, "index.htm", "トップ")
    trail = " ＞ ".join([top] + (crumbs or []) + [title])
    html = f"""<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">
<html lang="ja">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=Shift_JIS">
<meta http-equiv="Content-Style-Type" content="text/css">
<title>{title}｜{world.GUIDE_NAME}</title>
<style type="text/css">
<!--
{STYLE}
-->
</style>
</head>
<body>
<a name="top"></a>
<p class="nav">{trail}</p>
<h1>{title}</h1>
{body}
<br class="clear">
<p class="nav"><a href="#top">▲ページの先頭へ</a>　｜　{a(folder, "index.htm", "トップページへ戻る")}</p>
<address>{world.GUIDE_NAME}　／　{world.EDITOR}</address>
</body>
</html>
"""
    return html.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp932")
