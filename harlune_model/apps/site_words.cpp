/*
 * Holds the Persian and Arabic wording of the site's fixed English phrases and works out which
 * language a site is in. siteLanguage takes the code from the site's setting or, failing that,
 * from the script of its name, tagline and about text; siteWords, siteWord and siteWordsJson take
 * such a code and read the matching book. siteWordBook builds a book from its constant table on
 * first use and keeps it for the rest of the run, so the three readers share the same rows.
 * English has no book, as the phrases themselves are the English text.
 */
#include "harlune_model/apps/site_words.h"

#include "platform/json/json.h"

#include <QString>

#include <iterator>
#include <unordered_map>

namespace harlune {

namespace {

using SiteWordRow = std::pair<std::string_view, std::string_view>;

// Each translation keeps its phrase's {0} and {1} and its leading and trailing spaces: the scripts join
// pieces with values and fill the numbered places after looking a phrase up.
// The formatter measures Arabic-script text wrongly and would cut these strings apart.
// clang-format off
// Persian: Persian letters (ی and ک), Persian digits in running text.
constexpr SiteWordRow kPersianWords[] = {
    {"Sign in", "ورود"},
    {"Sign in or create an account", "وارد شوید یا حساب بسازید"},
    {"More", "بیشتر"},
    {"Call us", "تماس با ما"},
    {"Get started", "شروع کنید"},
    {"Open now", "اکنون باز است"},
    {"Closed now", "اکنون بسته است"},
    {"Open now · until ", "باز است · تا "},
    {"Closed · opens ", "بسته است · بازگشایی "},
    {"This page doesn’t exist.", "این صفحه وجود ندارد."},
    {"Go to the home page", "رفتن به صفحه اصلی"},
    {"Search", "جستجو"},
    {"All", "همه"},
    {"All sections", "همه بخش‌ها"},
    {"Menu sections", "بخش‌های منو"},
    {"Nothing found.", "چیزی پیدا نشد."},
    {"Nothing here yet.", "هنوز چیزی اینجا نیست."},
    {"Add", "افزودن"},
    {"Choose", "انتخاب"},
    {"Choose…", "انتخاب کنید…"},
    {"Any free one", "هرکدام که آزاد باشد"},
    {"Contains: ", "حاوی: "},
    {"Popular", "پرطرفدار"},
    {"Featured", "ویژه"},
    {"Vegan", "وگان"},
    {"Vegetarian", "گیاهی"},
    {"Gluten free", "بدون گلوتن"},
    {"Spicy", "تند"},
    {"Not spicy", "بدون تندی"},
    {"Mild", "ملایم"},
    {"Medium", "متوسط"},
    {"Hot", "خیلی تند"},
    {"Sold out", "تمام شد"},
    {"Sold out today", "امروز تمام شد"},
    {"Sale", "تخفیف"},
    {"Full", "ظرفیت تکمیل"},
    {"Only ", "فقط "},
    {"Book", "رزرو"},
    {"table", "میز"},
    {"Promo code", "کد تخفیف"},
    {"Add a note (e.g. no onions)", "یادداشت بگذارید (مثلاً بدون پیاز)"},
    {" in your ", " در "},
    {"Yes", "بله"},
    {"No", "خیر"},
    {"Tell us about any allergy or intolerance when you order: the kitchen will look after you.",
     "هنگام سفارش، هر حساسیت یا عدم تحمل غذایی را به ما بگویید: آشپزخانه مراقب شما خواهد بود."},
    {"Your order", "سفارش شما"},
    {"Your details", "مشخصات شما"},
    {"Fill in the details and we’ll take care of the rest.", "مشخصات را وارد کنید، بقیه‌اش با ما."},
    {"View your order", "مشاهده سفارش"},
    {"View your booking", "مشاهده رزرو"},
    {"Added to your order", "به سفارش شما اضافه شد"},
    {"Added to your booking", "به رزرو شما اضافه شد"},
    {"Tap “Add” on anything above, or choose here.",
     "روی «افزودن» هر مورد بالا بزنید یا از اینجا انتخاب کنید."},
    {"Nothing chosen yet.", "هنوز چیزی انتخاب نشده است."},
    {"Items", "اقلام"},
    {"Delivery", "ارسال"},
    {"Total", "جمع کل"},
    {"To pay", "مبلغ قابل پرداخت"},
    {"free", "رایگان"},
    {"minimum order", "حداقل سفارش"},
    {"The minimum for delivery is {0}: add {1} more, or choose collection.",
     "حداقل سفارش برای ارسال {0} است: {1} دیگر اضافه کنید یا تحویل حضوری را انتخاب کنید."},
    {"The minimum order for delivery is {0}. Add something more, or choose collection.",
     "حداقل سفارش برای ارسال {0} است. چیز دیگری اضافه کنید یا تحویل حضوری را انتخاب کنید."},
    {"Please fill in “{0}”.", "لطفاً «{0}» را پر کنید."},
    {"Choose at least one item first.", "اول دست‌کم یک مورد انتخاب کنید."},
    {"Send", "ارسال"},
    {"Send to the kitchen", "ارسال به آشپزخانه"},
    {"Thank you!", "متشکریم!"},
    {"We’ve received it and will be in touch soon.", "آن را دریافت کردیم و به‌زودی با شما تماس می‌گیریم."},
    {"Start again", "شروع دوباره"},
    {"Order more", "سفارش بیشتر"},
    {"It’s with the kitchen", "سفارش شما در آشپزخانه است"},
    {"We’ll bring it to", "آن را برایتان می‌آوریم به"},
    {". Want something else? Order again any time.",
     ". چیز دیگری می‌خواهید؟ هر وقت خواستید دوباره سفارش دهید."},
    {"Choose your food, add your name, and we’ll bring it to your table.",
     "غذایتان را انتخاب کنید، نامتان را بنویسید و ما آن را سر میزتان می‌آوریم."},
    {"You’re at", "جای شما:"},
    {". Order here and we’ll bring it to you.", ". اینجا سفارش دهید تا برایتان بیاوریم."},
    {"Not at the table?", "سر میز نیستید؟"},
    {"How would you like to pay?", "چگونه می‌خواهید پرداخت کنید؟"},
    {"Pay now by card", "همین حالا با کارت پرداخت کنید"},
    {"Pay when you collect or on delivery", "پرداخت هنگام دریافت سفارش"},
    {"Pay when I collect instead", "ترجیح می‌دهم هنگام تحویل پرداخت کنم"},
    {"You’ll pay by card on the next page. It’s secure: your card details go to Stripe, never to us.",
     "در صفحه بعد با کارت پرداخت می‌کنید. امن است: اطلاعات کارت شما به Stripe می‌رود، نه به ما."},
    {"Taking you to the secure payment page…", "در حال انتقال به صفحه پرداخت امن…"},
    {"Thank you, you’ve paid", "متشکریم، پرداخت انجام شد"},
    {"Your order number", "شماره سفارش شما"},
    {"Your order is paid and with us now.", "سفارش شما پرداخت شد و اکنون دست ماست."},
    {"Your order isn’t confirmed until it’s paid.", "سفارش شما تا پرداخت نشود تأیید نمی‌شود."},
    {"Your order is with us. Please pay when you collect it.",
     "سفارش شما به دست ما رسید. لطفاً هنگام تحویل پرداخت کنید."},
    {"Your payment wasn’t finished", "پرداخت شما کامل نشد"},
    {"Nothing to pay: your offers and points cover it. It’s with us now.",
     "مبلغی برای پرداخت نیست: پیشنهادها و امتیازهای شما آن را پوشش می‌دهند. سفارش اکنون دست ماست."},
    {"Apply", "اعمال"},
    {"Offer", "پیشنهاد ویژه"},
    {"Points", "امتیازها"},
    {"Stamps", "مهرها"},
    {"Use my ", "استفاده از "},
    {"That code isn’t right.", "این کد درست نیست."},
    {"Sign in to use your points.", "برای استفاده از امتیازهایتان وارد شوید."},
    {"Those items aren’t on the menu any more", "این موارد دیگر در منو نیستند"},
    {"Your order is in your basket again", "سفارش شما دوباره در سبد خرید است"},
    {"Make an account for next time", "برای دفعه بعد حساب بسازید"},
    {"Follow it in your account", "آن را در حساب خود پیگیری کنید"},
    {"Call us and we’ll take your order or booking straight away.",
     "با ما تماس بگیرید تا سفارش یا رزرو شما را فوراً ثبت کنیم."},
    {"Order or book", "سفارش یا رزرو"},
    {"Paid online", "پرداخت آنلاین شده"},
    {"Pays on collection", "پرداخت هنگام تحویل"},
    {"Awaiting card payment", "در انتظار پرداخت با کارت"},
    {"Card payment not finished", "پرداخت با کارت کامل نشد"},
    {"Card held: not charged yet", "مبلغ روی کارت رزرو شد: هنوز کسر نشده"},
    {"Not charged", "کسر نشده"},
    {"Refunded", "وجه بازگردانده شد"},
    {"Part refunded", "بخشی از وجه بازگردانده شد"},
    {"Not accepted", "پذیرفته نشد"},
    {"Auto-accepted", "خودکار پذیرفته شد"},
    {"review", "نظر"},
    {"reviews", "نظر"},
    {"Day", "روز"},
    {"Time", "ساعت"},
    {"Free", "آزاد"},
    {"Booked", "رزرو شده"},
    {"Too small", "خیلی کوچک"},
    {"Too small for ", "خیلی کوچک برای "},
    {" person", " نفر"},
    {" people", " نفر"},
    {"Find a free ", "جستجوی "},
    {"See the whole day", "دیدن کل روز"},
    {"Hide the day", "پنهان کردن روز"},
    {"Choose a time to see what’s free.", "زمانی را انتخاب کنید تا موارد آزاد را ببینید."},
    {"Booked those nights", "آن شب‌ها رزرو شده است"},
    {"At least ", "حداقل "},
    {"/ night", "/ شب"},
    {"Check-in", "تاریخ ورود"},
    {"Check-out", "تاریخ خروج"},
    {"Today", "امروز"},
    {"From ", "از "},
    {"Find us", "ما را پیدا کنید"},
    {"Address", "نشانی"},
    {"Phone", "تلفن"},
    {"Email", "ایمیل"},
    {"Opening hours", "ساعات کاری"},
    {"Hours", "ساعت کار"},
    {"Get directions", "مسیریابی"},
    {"Open the map", "باز کردن نقشه"},
    {"Open in Google Maps", "باز کردن در نقشه Google"},
    {"Follow us", "ما را دنبال کنید"},
    {"Visit us", "به ما سر بزنید"},
    {"Explore", "بیشتر ببینید"},
    {"Manager sign-in", "ورود مدیر"},
    {"We’d love to see you.", "خوشحال می‌شویم شما را ببینیم."},
    {"1 review", "۱ نظر"},
    {"{0} reviews", "{0} نظر"},
    {"What we do", "خدمات ما"},
    {"Delivery time", "زمان ارسال"},
    {"We deliver to", "ارسال به"},
    {"Ready to collect in", "آماده برای تحویل در"},
    {"Areas we cover", "مناطق تحت پوشش"},
    {"Emergencies", "موارد اضطراری"},
    {"Finance", "فروش اقساطی"},
    {"Part-exchange", "معاوضه"},
    {"Warranty", "گارانتی"},
    {"Courtesy car", "خودروی جایگزین"},
    {"Celebration cakes", "کیک‌های جشن"},
    {"Account", "حساب"},
    {"Your account", "حساب شما"},
    {"Welcome, ", "خوش آمدید، "},
    {"Orders", "سفارش‌ها"},
    {"Addresses", "نشانی‌ها"},
    {"Details", "مشخصات"},
    {"Spent", "مجموع خرید"},
    {"Show more", "نمایش بیشتر"},
    {"Show the details", "نمایش جزئیات"},
    {"Your name", "نام شما"},
    {"Password", "رمز عبور"},
    {"Your password", "رمز عبور شما"},
    {"Current password", "رمز عبور فعلی"},
    {"Postcode", "کد پستی"},
    {"Create account", "ساخت حساب"},
    {"Create my account", "حسابم را بساز"},
    {"or with an account here", "یا با حساب کاربری از اینجا"},
    {"Signed in", "وارد شدید"},
    {"Signed out", "خارج شدید"},
    {"Signed out everywhere", "از همه دستگاه‌ها خارج شدید"},
    {"Sign out on every phone and computer where you’re signed in?",
     "از همه گوشی‌ها و رایانه‌هایی که با آن‌ها وارد شده‌اید خارج می‌شوید؟"},
    {"Save my details", "ذخیره مشخصات من"},
    {"Saved", "ذخیره شد"},
    {"Change password", "تغییر رمز عبور"},
    {"Password changed", "رمز عبور تغییر کرد"},
    {"Choose a password of at least 8 characters.", "رمز عبوری با دست‌کم ۸ کاراکتر انتخاب کنید."},
    {"The new password needs at least 8 characters.", "رمز عبور جدید باید دست‌کم ۸ کاراکتر داشته باشد."},
    {"Close my account", "بستن حسابم"},
    {"Close your account? This can’t be undone.", "حسابتان بسته شود؟ این کار برگشت‌پذیر نیست."},
    {"Your account is closed", "حساب شما بسته شد"},
    {"No orders yet. When you order while signed in, it shows here, and you can order it again in one tap.",
     "هنوز سفارشی ندارید. وقتی وارد شده‌اید و سفارش می‌دهید، اینجا نمایش داده می‌شود و می‌توانید با یک لمس دوباره سفارشش دهید."},
    {"Your earlier orders will show here.", "سفارش‌های قبلی شما اینجا نمایش داده می‌شود."},
    {"No bookings yet.", "هنوز رزروی ندارید."},
    {"You’ll get offers and news", "پیشنهادها و خبرها را دریافت خواهید کرد"},
    {"No more offers and news", "دیگر پیشنهاد و خبری دریافت نمی‌کنید"},
    {"A new address", "نشانی جدید"},
    {"Address saved", "نشانی ذخیره شد"},
    {"Save the address", "ذخیره نشانی"},
    {"Save this address to my account", "این نشانی را در حسابم ذخیره کن"},
    {"Change this address", "تغییر این نشانی"},
    {"Remove this address?", "این نشانی حذف شود؟"},
    {"Remove", "حذف"},
    {"Removed", "حذف شد"},
    {"My main address", "نشانی اصلی من"},
    {"Main", "اصلی"},
    {"Make it my main one", "انتخاب به‌عنوان نشانی اصلی"},
    {"That’s your main address now", "اکنون این نشانی اصلی شماست"},
    {"Name it", "نامی برایش بگذارید"},
    {"Back", "بازگشت"},
    {"Edit", "ویرایش"},
    {"Ask us", "از ما بپرسید"},
    {"No saved addresses yet. Add one here, or tick “Save this address” when you order.",
     "هنوز نشانی ذخیره‌شده‌ای ندارید. از اینجا یکی اضافه کنید یا هنگام سفارش، «این نشانی را ذخیره کن» را علامت بزنید."},
    {"Menu", "منو"},
    {"Favourites", "علاقه‌مندی‌ها"},
    {"Favourite", "مورد علاقه"},
    {"Ready to collect", "آماده برای تحویل"},
    {"Being made", "در حال آماده‌سازی"},
    {"Open until", "باز تا"},
    {"Opens", "بازگشایی"},
    {"Nothing waiting: we’ll show your number here.",
     "سفارشی در انتظار نیست: شماره شما اینجا نمایش داده می‌شود."},
    {"No orders in the kitchen.", "سفارشی در آشپزخانه نیست."},
    {"The menu will show here as soon as it’s on the website.",
     "منو به محض قرار گرفتن روی وب‌سایت اینجا نمایش داده می‌شود."},
    {"Add this screen’s code (Settings) to show orders here.",
     "برای نمایش سفارش‌ها در اینجا، کد این صفحه‌نمایش را (در تنظیمات) وارد کنید."},
    {"Settings", "تنظیمات"},
    {"This screen", "این صفحه‌نمایش"},
    {"Menu + orders", "منو + سفارش‌ها"},
    {"Clear", "پاک کردن"},
    {"Full screen", "تمام‌صفحه"},
    {"Cancel", "لغو"},
    {"Save", "ذخیره"},
    {"Sound on", "صدا روشن"},
    {"Sound off", "صدا خاموش"},
    {"What it shows. Orders need this screen’s code: it’s on your manager page, under Website.",
     "آنچه نمایش می‌دهد. سفارش‌ها به کد این صفحه‌نمایش نیاز دارند: آن را در صفحه مدیریت، زیر «وب‌سایت» پیدا می‌کنید."},
    {"Type the six-digit code from your manager page.", "کد شش‌رقمی صفحه مدیریت را وارد کنید."},
    {"Scan to order, then collect when your number shows",
     "برای سفارش اسکن کنید و وقتی شماره‌تان نمایش داده شد، تحویل بگیرید"},
    {"Scan for the menu and to order", "برای منو و سفارش اسکن کنید"},
};

// Arabic: Modern Standard Arabic, Western digits as most Arabic shop websites write them.
constexpr SiteWordRow kArabicWords[] = {
    {"Sign in", "تسجيل الدخول"},
    {"Sign in or create an account", "سجّل الدخول أو أنشئ حسابًا"},
    {"More", "المزيد"},
    {"Call us", "اتصل بنا"},
    {"Get started", "ابدأ الآن"},
    {"Open now", "مفتوح الآن"},
    {"Closed now", "مغلق الآن"},
    {"Open now · until ", "مفتوح · حتى "},
    {"Closed · opens ", "مغلق · يفتح "},
    {"This page doesn’t exist.", "هذه الصفحة غير موجودة."},
    {"Go to the home page", "الذهاب إلى الصفحة الرئيسية"},
    {"Search", "بحث"},
    {"All", "الكل"},
    {"All sections", "كل الأقسام"},
    {"Menu sections", "أقسام القائمة"},
    {"Nothing found.", "لم يتم العثور على شيء."},
    {"Nothing here yet.", "لا يوجد شيء هنا بعد."},
    {"Add", "إضافة"},
    {"Choose", "اختر"},
    {"Choose…", "اختر…"},
    {"Any free one", "أي واحد متاح"},
    {"Contains: ", "يحتوي على: "},
    {"Popular", "الأكثر طلبًا"},
    {"Featured", "مميز"},
    {"Vegan", "نباتي صرف"},
    {"Vegetarian", "نباتي"},
    {"Gluten free", "خالٍ من الغلوتين"},
    {"Spicy", "حار"},
    {"Not spicy", "غير حار"},
    {"Mild", "خفيف"},
    {"Medium", "متوسط"},
    {"Hot", "حار جدًا"},
    {"Sold out", "نفدت الكمية"},
    {"Sold out today", "نفدت الكمية اليوم"},
    {"Sale", "تخفيض"},
    {"Full", "مكتمل"},
    {"Only ", "فقط "},
    {"Book", "احجز"},
    {"table", "طاولة"},
    {"Promo code", "رمز الخصم"},
    {"Add a note (e.g. no onions)", "أضف ملاحظة (مثلًا: بدون بصل)"},
    {" in your ", " في "},
    {"Yes", "نعم"},
    {"No", "لا"},
    {"Tell us about any allergy or intolerance when you order: the kitchen will look after you.",
     "أخبرنا عن أي حساسية أو عدم تحمّل عند الطلب: سيهتم المطبخ بك."},
    {"Your order", "طلبك"},
    {"Your details", "بياناتك"},
    {"Fill in the details and we’ll take care of the rest.", "املأ البيانات وسنتولى الباقي."},
    {"View your order", "عرض طلبك"},
    {"View your booking", "عرض حجزك"},
    {"Added to your order", "أُضيف إلى طلبك"},
    {"Added to your booking", "أُضيف إلى حجزك"},
    {"Tap “Add” on anything above, or choose here.", "اضغط «إضافة» على أي شيء أعلاه، أو اختر من هنا."},
    {"Nothing chosen yet.", "لم تختر شيئًا بعد."},
    {"Items", "الأصناف"},
    {"Delivery", "التوصيل"},
    {"Total", "المجموع"},
    {"To pay", "المبلغ المستحق"},
    {"free", "مجاني"},
    {"minimum order", "الحد الأدنى للطلب"},
    {"The minimum for delivery is {0}: add {1} more, or choose collection.",
     "الحد الأدنى للتوصيل {0}: أضف {1} أو اختر الاستلام."},
    {"The minimum order for delivery is {0}. Add something more, or choose collection.",
     "الحد الأدنى لطلب التوصيل {0}. أضف شيئًا آخر أو اختر الاستلام."},
    {"Please fill in “{0}”.", "يرجى ملء «{0}»."},
    {"Choose at least one item first.", "اختر صنفًا واحدًا على الأقل أولًا."},
    {"Send", "إرسال"},
    {"Send to the kitchen", "أرسل إلى المطبخ"},
    {"Thank you!", "شكرًا لك!"},
    {"We’ve received it and will be in touch soon.", "استلمناه وسنتواصل معك قريبًا."},
    {"Start again", "ابدأ من جديد"},
    {"Order more", "اطلب المزيد"},
    {"It’s with the kitchen", "طلبك لدى المطبخ"},
    {"We’ll bring it to", "سنحضره إلى"},
    {". Want something else? Order again any time.", ". تريد شيئًا آخر؟ اطلب مرة أخرى في أي وقت."},
    {"Choose your food, add your name, and we’ll bring it to your table.",
     "اختر طعامك وأضف اسمك، وسنحضره إلى طاولتك."},
    {"You’re at", "أنت على"},
    {". Order here and we’ll bring it to you.", ". اطلب من هنا وسنحضره إليك."},
    {"Not at the table?", "لست على الطاولة؟"},
    {"How would you like to pay?", "كيف تود الدفع؟"},
    {"Pay now by card", "ادفع الآن بالبطاقة"},
    {"Pay when you collect or on delivery", "الدفع عند الاستلام أو التوصيل"},
    {"Pay when I collect instead", "أفضّل الدفع عند الاستلام"},
    {"You’ll pay by card on the next page. It’s secure: your card details go to Stripe, never to us.",
     "ستدفع بالبطاقة في الصفحة التالية. الدفع آمن: تذهب بيانات بطاقتك إلى Stripe، ولا تصل إلينا أبدًا."},
    {"Taking you to the secure payment page…", "جارٍ نقلك إلى صفحة الدفع الآمنة…"},
    {"Thank you, you’ve paid", "شكرًا لك، تم الدفع"},
    {"Your order number", "رقم طلبك"},
    {"Your order is paid and with us now.", "تم دفع طلبك وهو لدينا الآن."},
    {"Your order isn’t confirmed until it’s paid.", "لن يتم تأكيد طلبك حتى يُدفع."},
    {"Your order is with us. Please pay when you collect it.", "طلبك لدينا. يرجى الدفع عند الاستلام."},
    {"Your payment wasn’t finished", "لم تكتمل عملية الدفع"},
    {"Nothing to pay: your offers and points cover it. It’s with us now.",
     "لا شيء للدفع: عروضك ونقاطك تغطي المبلغ. الطلب لدينا الآن."},
    {"Apply", "تطبيق"},
    {"Offer", "عرض"},
    {"Points", "النقاط"},
    {"Stamps", "الأختام"},
    {"Use my ", "استخدم "},
    {"That code isn’t right.", "هذا الرمز غير صحيح."},
    {"Sign in to use your points.", "سجّل الدخول لاستخدام نقاطك."},
    {"Those items aren’t on the menu any more", "لم تعد هذه الأصناف في القائمة"},
    {"Your order is in your basket again", "طلبك في السلة مرة أخرى"},
    {"Make an account for next time", "أنشئ حسابًا للمرة القادمة"},
    {"Follow it in your account", "تابعه في حسابك"},
    {"Call us and we’ll take your order or booking straight away.", "اتصل بنا وسنسجّل طلبك أو حجزك فورًا."},
    {"Order or book", "اطلب أو احجز"},
    {"Paid online", "مدفوع عبر الإنترنت"},
    {"Pays on collection", "الدفع عند الاستلام"},
    {"Awaiting card payment", "بانتظار الدفع بالبطاقة"},
    {"Card payment not finished", "لم يكتمل الدفع بالبطاقة"},
    {"Card held: not charged yet", "تم حجز المبلغ على البطاقة: لم يُخصم بعد"},
    {"Not charged", "لم يُخصم"},
    {"Refunded", "تم الاسترداد"},
    {"Part refunded", "استرداد جزئي"},
    {"Not accepted", "لم يُقبل"},
    {"Auto-accepted", "قُبل تلقائيًا"},
    {"review", "مراجعة"},
    {"reviews", "مراجعات"},
    {"Day", "التاريخ"},
    {"Time", "الوقت"},
    {"Free", "متاح"},
    {"Booked", "محجوز"},
    {"Too small", "صغيرة جدًا"},
    {"Too small for ", "لا تتسع لـ "},
    {" person", " شخص"},
    {" people", " أشخاص"},
    {"Find a free ", "ابحث عن "},
    {"See the whole day", "عرض اليوم كاملًا"},
    {"Hide the day", "إخفاء اليوم"},
    {"Choose a time to see what’s free.", "اختر وقتًا لترى المتاح."},
    {"Booked those nights", "محجوز في تلك الليالي"},
    {"At least ", "على الأقل "},
    {"/ night", "/ ليلة"},
    {"Check-in", "تاريخ الوصول"},
    {"Check-out", "تاريخ المغادرة"},
    {"Today", "اليوم"},
    {"From ", "من "},
    {"Find us", "موقعنا"},
    {"Address", "العنوان"},
    {"Phone", "الهاتف"},
    {"Email", "البريد الإلكتروني"},
    {"Opening hours", "ساعات العمل"},
    {"Hours", "المواعيد"},
    {"Get directions", "الاتجاهات"},
    {"Open the map", "افتح الخريطة"},
    {"Open in Google Maps", "افتح في خرائط Google"},
    {"Follow us", "تابعنا"},
    {"Visit us", "زورونا"},
    {"Explore", "استكشف"},
    {"Manager sign-in", "دخول المدير"},
    {"We’d love to see you.", "يسعدنا أن نراك."},
    {"1 review", "مراجعة واحدة"},
    {"{0} reviews", "{0} مراجعات"},
    {"What we do", "ما نقدمه"},
    {"Delivery time", "وقت التوصيل"},
    {"We deliver to", "نوصّل إلى"},
    {"Ready to collect in", "جاهز للاستلام خلال"},
    {"Areas we cover", "المناطق التي نخدمها"},
    {"Emergencies", "الطوارئ"},
    {"Finance", "التمويل"},
    {"Part-exchange", "الاستبدال"},
    {"Warranty", "الضمان"},
    {"Courtesy car", "سيارة بديلة"},
    {"Celebration cakes", "كيك المناسبات"},
    {"Account", "الحساب"},
    {"Your account", "حسابك"},
    {"Welcome, ", "أهلًا، "},
    {"Orders", "الطلبات"},
    {"Addresses", "العناوين"},
    {"Details", "التفاصيل"},
    {"Spent", "إجمالي الإنفاق"},
    {"Show more", "عرض المزيد"},
    {"Show the details", "عرض التفاصيل"},
    {"Your name", "اسمك"},
    {"Password", "كلمة المرور"},
    {"Your password", "كلمة مرورك"},
    {"Current password", "كلمة المرور الحالية"},
    {"Postcode", "الرمز البريدي"},
    {"Create account", "إنشاء حساب"},
    {"Create my account", "أنشئ حسابي"},
    {"or with an account here", "أو بحساب من هنا"},
    {"Signed in", "تم تسجيل الدخول"},
    {"Signed out", "تم تسجيل الخروج"},
    {"Signed out everywhere", "تم تسجيل الخروج من كل الأجهزة"},
    {"Sign out on every phone and computer where you’re signed in?",
     "تسجيل الخروج من كل هاتف وحاسوب سجّلت الدخول منه؟"},
    {"Save my details", "احفظ بياناتي"},
    {"Saved", "تم الحفظ"},
    {"Change password", "تغيير كلمة المرور"},
    {"Password changed", "تم تغيير كلمة المرور"},
    {"Choose a password of at least 8 characters.", "اختر كلمة مرور من 8 أحرف على الأقل."},
    {"The new password needs at least 8 characters.",
     "يجب أن تتكون كلمة المرور الجديدة من 8 أحرف على الأقل."},
    {"Close my account", "أغلق حسابي"},
    {"Close your account? This can’t be undone.", "إغلاق حسابك؟ لا يمكن التراجع عن ذلك."},
    {"Your account is closed", "تم إغلاق حسابك"},
    {"No orders yet. When you order while signed in, it shows here, and you can order it again in one tap.",
     "لا توجد طلبات بعد. عندما تطلب وأنت مسجّل الدخول، يظهر طلبك هنا ويمكنك تكراره بلمسة واحدة."},
    {"Your earlier orders will show here.", "ستظهر طلباتك السابقة هنا."},
    {"No bookings yet.", "لا توجد حجوزات بعد."},
    {"You’ll get offers and news", "ستصلك العروض والأخبار"},
    {"No more offers and news", "لن تصلك العروض والأخبار بعد الآن"},
    {"A new address", "عنوان جديد"},
    {"Address saved", "تم حفظ العنوان"},
    {"Save the address", "احفظ العنوان"},
    {"Save this address to my account", "احفظ هذا العنوان في حسابي"},
    {"Change this address", "غيّر هذا العنوان"},
    {"Remove this address?", "حذف هذا العنوان؟"},
    {"Remove", "حذف"},
    {"Removed", "تم الحذف"},
    {"My main address", "عنواني الرئيسي"},
    {"Main", "الرئيسي"},
    {"Make it my main one", "اجعله عنواني الرئيسي"},
    {"That’s your main address now", "أصبح هذا عنوانك الرئيسي"},
    {"Name it", "أعطه اسمًا"},
    {"Back", "رجوع"},
    {"Edit", "تعديل"},
    {"Ask us", "اسألنا"},
    {"No saved addresses yet. Add one here, or tick “Save this address” when you order.",
     "لا توجد عناوين محفوظة بعد. أضف عنوانًا من هنا، أو اختر «احفظ هذا العنوان» عند الطلب."},
    {"Menu", "القائمة"},
    {"Favourites", "المفضلة"},
    {"Favourite", "مفضّل"},
    {"Ready to collect", "جاهز للاستلام"},
    {"Being made", "قيد التحضير"},
    {"Open until", "مفتوح حتى"},
    {"Opens", "يفتح"},
    {"Nothing waiting: we’ll show your number here.", "لا يوجد شيء بالانتظار: سنعرض رقمك هنا."},
    {"No orders in the kitchen.", "لا توجد طلبات في المطبخ."},
    {"The menu will show here as soon as it’s on the website.", "ستظهر القائمة هنا فور إضافتها إلى الموقع."},
    {"Add this screen’s code (Settings) to show orders here.",
     "أضف رمز هذه الشاشة (الإعدادات) لعرض الطلبات هنا."},
    {"Settings", "الإعدادات"},
    {"This screen", "هذه الشاشة"},
    {"Menu + orders", "القائمة + الطلبات"},
    {"Clear", "مسح"},
    {"Full screen", "ملء الشاشة"},
    {"Cancel", "إلغاء"},
    {"Save", "حفظ"},
    {"Sound on", "الصوت مُشغّل"},
    {"Sound off", "الصوت مُطفأ"},
    {"What it shows. Orders need this screen’s code: it’s on your manager page, under Website.",
     "ما تعرضه الشاشة. تحتاج الطلبات إلى رمز هذه الشاشة: تجده في صفحة الإدارة، ضمن «الموقع»."},
    {"Type the six-digit code from your manager page.", "اكتب الرمز المكوّن من ستة أرقام من صفحة الإدارة."},
    {"Scan to order, then collect when your number shows", "امسح للطلب، ثم استلم عندما يظهر رقمك"},
    {"Scan for the menu and to order", "امسح لعرض القائمة والطلب"},
};
// clang-format on

static_assert(std::size(kPersianWords) == std::size(kArabicWords));

// One language's words, made once: the list in table order, an index for lookups and the JSON text.
struct SiteWordBook {
    // The views in the list and in the index point at the string literals of the constant tables,
    // which live as long as the program, so a row can be copied or a view handed out without
    // keeping anything else alive. Rows made from temporary strings would break that.
    SiteWordList list;
    // Phrases match byte for byte, with capitals, spaces and curly quotes. In the Persian table
    // "Free" gives "آزاد" but "free" gives "رایگان", and "Too small for" without its closing space
    // finds nothing. An English phrase changed where it is looked up must change in both tables
    // too.
    std::unordered_map<std::string_view, std::string_view> index;
    // The whole table as one JSON object from phrase to translation, already passed through
    // scriptJson, so that siteWordsJson has only to copy it.
    std::string json;

    // Taking the array by reference lets the compiler work out N, so tables of any length fit
    // without a separate count to keep in step. The list is filled in the initialiser list because
    // the loop in the body reads from it to make both the index and the JSON.
    template <std::size_t N>
    explicit SiteWordBook(const SiteWordRow (&rows)[N])
        : list(std::begin(rows), std::end(rows)) {
        // Making room for all N phrases at once spares the map from rehashing while it fills.
        index.reserve(N);
        // Starts as an object, so the text has the same outer form as the "{}" that siteWordsJson
        // gives for a language without a book.
        Json object = Json::object();
        for (const auto& [phrase, translation] : list) {
            // A phrase must stand only once in a table. For a repeat, emplace would keep the first
            // translation while the assignment to the JSON object keeps the last, and siteWord
            // would then answer differently from siteWordsJson.
            index.emplace(phrase, translation);
            // The JSON object owns its text, hence the copies into std::string; the index can do
            // with views.
            object[std::string(phrase)] = std::string(translation);
        }
        json = scriptJson(object);
    }
};

// Finds the book for a code, or nullptr when the language has none, which the three public readers
// turn into an empty list, an empty optional or "{}". Codes must match exactly: "fa" has a book,
// "FA" and "fa-IR" have not. A further language needs a table, a branch here and an entry in
// siteLanguages.
const SiteWordBook* siteWordBook(std::string_view code) {
    if (code == "fa") {
        // As a local static the book is made on the first call with this code, once even if
        // several threads arrive together, and lasts until the program ends. The pointer can
        // therefore be kept, and a run that never asks for Persian never builds it.
        static const SiteWordBook persian(kPersianWords);
        return &persian;
    }
    if (code == "ar") {
        // Arabic has its own static, so either book can be built without the other. The
        // static_assert above compares only the number of rows, not the phrases: a phrase added to
        // one table and a different one added to the other would still compile, and each language
        // would then miss a word.
        static const SiteWordBook arabic(kArabicWords);
        return &arabic;
    }
    // "en" ends here too, along with unknown codes, so callers cannot tell an untranslated
    // language from a misspelt code.
    return nullptr;
}

// The ranges are the main Arabic block and the two blocks of presentation forms, the ready-shaped
// letters and ligatures found in some older text. The main block holds the Persian letters as
// well, so a hit here tells the script but not the language; isPersianLetterUnit has to be asked
// first.
bool isArabicScriptUnit(char16_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// پ چ ژ گ ک ی: letters Persian writes and Arabic does not.
bool isPersianLetterUnit(char16_t c) {
    // The last two are easily confused with Arabic letters that look much the same: Persian ک is
    // U+06A9 where Arabic ك is U+0643, and Persian ی is U+06CC where Arabic ي is U+064A. Comparing
    // code units tells them apart, so the literals must not be swapped for look-alikes.
    return c == 0x067E || c == 0x0686 || c == 0x0698 || c == 0x06AF || c == 0x06A9 || c == 0x06CC;
}

// Gives an empty string for a setting that is not there, so siteLanguage can join the texts
// without testing each one; a missing tagline then adds nothing but a space.
std::string languageTextOf(const AppSpec& spec, std::string_view key) {
    const std::string* value = spec.siteValue(key);
    return value ? *value : std::string();
}

} // namespace

// The languages a site can be set to, each with its code, the name to show and whether it is
// written from right to left. siteLanguage accepts a setting only if its code stands here, and the
// codes "fa" and "ar" must stay the same as those siteWordBook tests for.
const std::array<SiteLanguageEntry, 3>& siteLanguages() {
    // The array's size is part of the return type, so another language means raising the 3 here,
    // in the signature and in the declaration. Raising it without adding a row would leave an
    // entry with an empty code.
    static const std::array<SiteLanguageEntry, 3> languages = {
        {{"en", "English", false}, {"fa", "فارسی (Persian)", true}, {"ar", "العربية (Arabic)", true}}};
    return languages;
}

// An explicit setting wins over the text: a site set to "en" stays English even if its name is in
// Arabic letters. Without one, the name, tagline and about text are read as a whole. "کافه" opens
// with the Persian ک and gives "fa"; "مطعم" has Arabic-script letters but none of the Persian ones
// and gives "ar"; a name in Latin letters gives neither.
SiteLanguage siteLanguage(const AppSpec& spec) {
    // The pointer is null when the owner has chosen no language, and the guess below then decides.
    if (const std::string* setting = spec.siteValue("language")) {
        for (const SiteLanguageEntry& language : siteLanguages()) {
            // A setting with no entry, such as "de", is no error: the loop runs out and the site's
            // own text decides, just as if nothing had been set. The direction comes from the
            // entry, so code and direction cannot disagree.
            if (*setting == language.code)
                return {std::string(language.code), language.rtl};
        }
    }
    // All three ranges lie inside the basic plane, so UTF-16 units can be tested one by one.
    const QString words = QString::fromStdString(spec.name + ' ' + languageTextOf(spec, "tagline") + ' ' +
                                                 languageTextOf(spec, "about"));
    // Arabic script is only noted, not returned at once, because a Persian letter may still
    // follow. In "سلام پیتزا" the first four letters are common to both languages, and only the پ
    // of the second word shows that the text is Persian.
    bool arabicScript = false;
    for (const QChar c : words) {
        // One such letter anywhere in the three texts settles it, so the rest need not be read.
        // This test must come before the Arabic one, whose first range also covers these six
        // letters.
        if (isPersianLetterUnit(c.unicode()))
            return {"fa", true};
        arabicScript = arabicScript || isArabicScriptUnit(c.unicode());
    }
    // Reached only after all the text has been read without a Persian letter, so Persian text that
    // happens to use none of the six also counts as Arabic; the language setting is the way to say
    // otherwise.
    if (arabicScript)
        return {"ar", true};
    // Nothing in the text spoke for either language, which is also the outcome when name, tagline
    // and about text are all empty. The caller gets SiteLanguage with its default values.
    return {};
}

// Gives all rows of a language in table order, or an empty list for a code without a book. The
// reference stays valid for the rest of the run in both cases, so callers may hold on to it and
// need not test for a missing language before looping.
const SiteWordList& siteWords(std::string_view code) {
    // Static because a reference to it is returned; a plain local would be gone by the time the
    // caller read it.
    static const SiteWordList none;
    const SiteWordBook* book = siteWordBook(code);
    // Both sides are const lists, so the conditional yields a reference to one of them and copies
    // no rows.
    return book ? book->list : none;
}

// Translates one phrase. The result is empty both when the language has no book and when the
// phrase is not in it, so a caller can fall back on the English phrase in either case. Numbered
// places come back unfilled: "{0} reviews" in Persian is "{0} نظر", and putting in the number is
// left to the caller.
std::optional<std::string_view> siteWord(std::string_view code, std::string_view phrase) {
    const SiteWordBook* book = siteWordBook(code);
    if (!book)
        return std::nullopt;
    // The index is keyed by views, so the lookup makes no temporary string. The phrase must be the
    // whole table entry: "Open now" and "Open now · until " are separate rows, and the start of a
    // row finds nothing.
    const auto found = book->index.find(phrase);
    if (found == book->index.end())
        return std::nullopt;
    // The view points at the table's literal, not into the caller's phrase, so it stays good after
    // the phrase is gone.
    return found->second;
}

// Gives the same words as siteWords in the form a page's script can read. A language without a
// book gives "{}", still a valid object, so a script that looks a phrase up there simply finds no
// entry and needs no special case for English.
std::string siteWordsJson(std::string_view code) {
    const SiteWordBook* book = siteWordBook(code);
    // The book's text is copied into the result, so a caller may change or append to what it gets
    // without touching the shared book.
    return book ? book->json : std::string("{}");
}

std::string scriptJson(const Json& value) {
    const std::string text = platform::dumpJson(value);
    std::string written;
    // Room for the text as it stands; each "<" makes the result five bytes longer, since six bytes
    // take the place of one, and the string grows by itself if that goes beyond the reserve.
    written.reserve(text.size());
    // "<" can only stand inside a JSON string, where its escape reads back as the same character.
    for (const char c : text) {
        // Going byte by byte is sound for UTF-8, because every byte of a multi-byte character is
        // 0x80 or higher and so cannot equal "<". Persian and Arabic text passes through
        // unchanged.
        if (c == '<')
            written += "\\u003c";
        else
            written += c;
    }
    return written;
}

} // namespace harlune
