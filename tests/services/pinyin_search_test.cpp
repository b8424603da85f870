// Pick lists find a row by its code, its name, the name's pinyin initials or full pinyin, in any
// case or width, and a character with several readings by any of them.
#include "host/services/pinyin_search.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/runtime/text.h"

namespace acp {
namespace {

struct Case {
    const char* name;  // UTF-8
    const char* typed;
    bool found;
};

TEST(PinyinSearch, FindsANameByWhatAClerkTypes) {
    const Case cases[] = {
        {"上海华信电子有限公司", "shhx", true},             // initials
        {"上海华信电子有限公司", "SHHX", true},             // any case
        {"上海华信电子有限公司", "ＳＨＨＸ", true},         // full width
        {"上海华信电子有限公司", "huaxin", true},           // full pinyin
        {"上海华信电子有限公司", "shanghai huaxin", true},  // blanks between syllables
        {"上海华信电子有限公司", "华信", true},             // the name itself
        {"上海华信电子有限公司", "bjhx", false},
        {"上海华信电子有限公司", "hxsh", false},     // order counts
        {"厦门德胜电气制造有限公司", "xmds", true},  // 厦 read xia
        {"厦门德胜电气制造有限公司", "smds", true},  // and sha
        {"重庆长安汽车", "cqca", true},              // 重 chong, 长 chang
        {"重庆长安汽车", "zhangan", true},           // 长 zhang as well
        {"ABC华信", "abchx", true},                  // letters in a name stay themselves
    };
    for (const Case& c : cases) {
        const SearchKeys keys = searchKeys({"000001", gbk(c.name)});
        EXPECT_EQ(matches(keys, searchQuery(c.typed)), c.found) << c.name << " / " << c.typed;
    }
}

// Realistic names of suppliers, banks and places, with the readings they have in them: each is found
// by its initials and by its full pinyin, however many of its characters are read more than one way.
TEST(PinyinSearch, FindsEveryRealisticNameByItsInitialsAndByItsFullPinyin) {
    const struct {
        const char* name;    // UTF-8
        const char* pinyin;  // its syllables, blank-separated
    } names[] = {
        {"中国农业银行重庆市长寿区支行朝阳分理处",
         "zhong guo nong ye yin hang chong qing shi chang shou qu zhi hang chao yang fen li chu"},
        {"中国建设银行重庆分行", "zhong guo jian she yin hang chong qing fen hang"},
        {"招商银行长沙分行", "zhao shang yin hang chang sha fen hang"},
        {"交通银行六安支行", "jiao tong yin hang lu an zhi hang"},
        {"中信银行深圳分行", "zhong xin yin hang shen zhen fen hang"},
        {"上海浦东发展银行", "shang hai pu dong fa zhan yin hang"},
        {"哈尔滨银行", "ha er bin yin hang"},
        {"盛京银行", "sheng jing yin hang"},
        {"宁波银行", "ning bo yin hang"},
        {"华夏银行", "hua xia yin hang"},
        {"广州市番禺区模具厂", "guang zhou shi pan yu qu mu ju chang"},
        {"佛山市顺德区乐从镇家具城", "fo shan shi shun de qu le cong zhen jia ju cheng"},
        {"山东东阿阿胶股份有限公司", "shan dong dong e e jiao gu fen you xian gong si"},
        {"柏林贸易有限公司", "bo lin mao yi you xian gong si"},
        {"河北省蔚县煤炭公司", "he bei sheng yu xian mei tan gong si"},
        {"江西铅山县河口镇茶厂", "jiang xi yan shan xian he kou zhen cha chang"},
        {"山西洪洞县大槐树酒业", "shan xi hong tong xian da huai shu jiu ye"},
        {"武汉市黄陂区木兰建材", "wu han shi huang pi qu mu lan jian cai"},
        {"安徽枞阳县钢铁厂", "an hui zong yang xian gang tie chang"},
        {"新疆番茄制品有限公司", "xin jiang fan qie zhi pin you xian gong si"},
        {"厦门建发股份有限公司", "xia men jian fa gu fen you xian gong si"},
        {"浙江台州天台县汽配厂", "zhe jiang tai zhou tian tai xian qi pei chang"},
        {"蚌埠市重型机械厂", "beng bu shi zhong xing ji xie chang"},
        {"东莞市长安镇五金厂", "dong guan shi chang an zhen wu jin chang"},
        {"广东大埔县陶瓷公司", "guang dong da bu xian tao ci gong si"},
        {"乐清市柳市镇电器厂", "yue qing shi liu shi zhen dian qi chang"},
        {"朝阳市重工机械有限公司", "chao yang shi zhong gong ji xie you xian gong si"},
        {"单县曲轴配件厂", "shan xian qu zhou pei jian chang"},
        {"吕梁市绿色农业", "lv liang shi lv se nong ye"},
        {"沈阳重型机械集团", "shen yang zhong xing ji xie ji tuan"},
        {"重庆长安汽车股份有限公司", "chong qing chang an qi che gu fen you xian gong si"},
        {"济南银座商城", "ji nan yin zuo shang cheng"},
        {"会稽山绍兴酒", "kuai ji shan shao xing jiu"},
        {"什邡市化工厂", "shi fang shi hua gong chang"},
        {"莘县农机公司", "shen xian nong ji gong si"},
        {"荥阳市耐火材料厂", "xing yang shi nai huo cai liao chang"},
        {"浚县粮油", "xun xian liang you"},
        {"涡阳县酒厂", "guo yang xian jiu chang"},
        {"乐亭县渔具厂", "lao ting xian yu ju chang"},
        {"尉氏县纺织厂", "yu shi xian fang zhi chang"},
        {"珲春边贸公司", "hun chun bian mao gong si"},
        {"筠连县茶业", "jun lian xian cha ye"},
        {"犍为县造纸厂", "qian wei xian zao zhi chang"},
        {"天津市和平区调味品厂", "tian jin shi he ping qu tiao wei pin chang"},
        {"北京朝阳区会计师事务所", "bei jing chao yang qu kuai ji shi shi wu suo"},
        {"曾氏家具行", "zeng shi jia ju hang"},
        {"北京同仁堂", "bei jing tong ren tang"},
        {"石家庄藁城区", "shi jia zhuang gao cheng qu"},
        {"都江堰市水利工程", "du jiang yan shi shui li gong cheng"},
        {"六盘水钢铁", "liu pan shui gang tie"},
        {"深圳市宝安区沙井街道模具城", "shen zhen shi bao an qu sha jing jie dao mu ju cheng"},
        {"呼和浩特市冲压件厂", "hu he hao te shi chong ya jian chang"},
        {"无锡弹簧厂", "wu xi tan huang chang"},
        {"苏州校准仪器", "su zhou jiao zhun yi qi"},
        {"武汉光纤通信", "wu han guang xian tong xin"},
        {"常州伺服电机", "chang zhou si fu dian ji"},
        {"给排水设备公司", "ji pai shui she bei gong si"},
        {"厦门薄膜开关", "xia men bo mo kai guan"},
        {"大连数控车床", "da lian shu kong che chuang"},
        {"露天煤矿机械", "lu tian mei kuang ji xie"},
        {"长沙曾氏调味品行", "chang sha zeng shi tiao wei pin hang"},
    };
    for (const auto& n : names) {
        const SearchKeys keys = searchKeys({"000001", gbk(std::string_view(n.name))});
        std::string initials, full;
        for (std::istringstream syllables(n.pinyin); syllables >> full;) initials += full[0];
        full = n.pinyin;
        EXPECT_TRUE(matches(keys, searchQuery(initials))) << n.name << " / " << initials;
        EXPECT_TRUE(matches(keys, searchQuery(full))) << n.name << " / " << full;
        // one syllable wrong and it is not found
        EXPECT_FALSE(matches(keys, searchQuery(initials + "q"))) << n.name;
        EXPECT_FALSE(matches(keys, searchQuery("x" + full))) << n.name;
    }
}

TEST(PinyinSearch, MixesTheReadingsOfEachCharacterWithoutMixingSyllablesOrModes) {
    const SearchKeys keys = searchKeys({gbk("中国农业银行重庆市长寿区支行朝阳分理处")});
    const std::pair<const char*, bool> cases[] = {
        {"zgnyyhcqscsqzhcyflc", true},  // every polyphone at its right reading
        {"zgnyyhzqszsqzxzyflc", true},  // and at its others: 重 zhong, 长 zhang, 行 xing, 朝 zhao
        {"yinhangchongqing", true},     // a run of syllables from anywhere in the name
        {"ngyeyinhangzh", true},        // starting and ending inside syllables
        {"zgnyyhq", false},             // 重 has no reading with q
        {"zhgnongye", false},           // initials and full syllables are not mixed
        {"yinhnag", false},
    };
    for (const auto& [typed, found] : cases) EXPECT_EQ(matches(keys, searchQuery(typed)), found) << typed;
}

TEST(PinyinSearch, FindsByCodeAndAnEmptyQueryKeepsEveryRow) {
    const SearchKeys keys = searchKeys({"A-0017", gbk("北京恒达")});
    EXPECT_TRUE(matches(keys, searchQuery("a-001")));
    EXPECT_TRUE(matches(keys, searchQuery("")));
    EXPECT_TRUE(matches(keys, searchQuery("  ")));
    EXPECT_FALSE(matches(keys, searchQuery("0018")));
}

}  // namespace
}  // namespace acp
