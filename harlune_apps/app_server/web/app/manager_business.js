// The manager's business sections: customer accounts and their points, offers and the loyalty programme,
// reports, the weekly insights and marketing texts, receipt printers, and the tables' QR links with the QR
// studio. Every sentence the server answers is shown as text; a service this app lacks (the AI, printing)
// shows its answer instead of breaking the section.

let bizFieldCount = 0;
// A labelled form control; `hint` is a short help line read out with the control.
function bizField(label, control, hint) {
    const id = control.id || (control.id = 'mb-' + ++bizFieldCount);
    const help = hint ? h('span', { class: 'hint', id: id + '-hint', text: hint }) : null;
    if (help) control.setAttribute('aria-describedby', help.id);
    return h('div', { class: 'field' }, h('label', { for: id, text: label }), control, help);
}

function bizCheck(label, box) {
    return h('label', { class: 'mb-check' }, box, h('span', { text: label }));
}

function bizSay(holder, text, kind = 'ok') {
    if (!text) return fill(holder);
    fill(holder, h('p', { class: ['mb-say', kind], role: kind === 'error' ? 'alert' : 'status', text }));
}

// A section's frame: its heading, a short line, and a body that starts as "Loading…".
function bizFrame(container, id, title, intro) {
    const body = h('div', { class: 'mb-body', 'aria-live': 'polite' }, h('p', { class: 'muted', text: t('Loading…') }));
    fill(container, h('section', { class: ['mb-section', 'mb-sec-' + id] }, h('h2', { text: title }), intro ? h('p', { class: 'muted', text: intro }) : null, body));
    return body;
}

// A PIN the server no longer takes was forgotten by api(): the page starts again at the sign-in.
function bizFailed(holder, error) {
    if (error && error.status === 401) return restart();
    fill(holder, h('p', { class: 'notice error', role: 'alert', text: error.message }));
}

function bizTable(heads, rowsOf) {
    const table = h(
        'table',
        { class: 'cards-narrow mb-table' },
        h('thead', {}, h('tr', {}, heads.filter((text) => text !== null).map((text) => h('th', { scope: 'col', text })))),
        h('tbody', {}, rowsOf),
    );
    labelTableCells(h('div', {}, table));
    return table;
}

// "Remove" asks once more in place; `action` does the removing and may throw the server's sentence.
function bizConfirm(label, question, action) {
    const holder = h('span', { class: 'mb-confirm' });
    const show = () => fill(holder, h('button', { class: 'btn small ghost', type: 'button', text: label, onclick: ask }));
    const ask = () => {
        const yes = h('button', { class: 'btn small danger', type: 'button', text: t('Yes, remove') });
        const no = h('button', { class: 'btn small ghost', type: 'button', text: t('Keep'), onclick: show });
        yes.addEventListener('click', async () => {
            yes.disabled = no.disabled = true;
            try {
                await action();
            } catch (error) {
                fill(holder, h('span', { class: 'error-text', role: 'alert', text: error.message }));
            }
        });
        fill(holder, h('span', { text: question }), ' ', yes, ' ', no);
        yes.focus();
    };
    show();
    return holder;
}

// A form that posts through `send` and shows the server's refusal under itself.
function bizForm(attrs, children, send) {
    const said = h('div', { class: 'mb-said' });
    const form = h('form', attrs, children, said);
    form.addEventListener('submit', async (event) => {
        event.preventDefault();
        const buttons = [...form.querySelectorAll('button[type="submit"]')];
        buttons.forEach((b) => (b.disabled = true));
        bizSay(said, '');
        try {
            const text = await send();
            if (text) bizSay(said, text);
        } catch (error) {
            bizSay(said, error.message, 'error');
        } finally {
            if (form.isConnected) buttons.forEach((b) => (b.disabled = false));
        }
    });
    return form;
}

function bizDay(iso) {
    const date = new Date(iso);
    if (!iso || Number.isNaN(date.getTime())) return '';
    return num(date.toLocaleString(LANG === 'fa' ? 'fa-IR-u-nu-latn' : LANG, { dateStyle: 'medium', timeStyle: 'short' }));
}

// Pence from a money amount typed in the site's currency; null when it is not a number.
function bizPence(text) {
    const value = Number(String(text).replace(',', '.').trim());
    return Number.isFinite(value) ? Math.round(value * 100) : null;
}

// ---- customers -----------------------------------------------------------------------------------------

function customerPasswordForm(member) {
    const password = h('input', { type: 'password', name: 'password', autocomplete: 'new-password' });
    return bizForm(
        { class: 'mb-form mb-inline', 'aria-label': t('Set a password for {0}', member.name) },
        [
            bizField(t('New password for {0}', member.name), password, t('At least 8 characters. They are signed out everywhere.')),
            h('button', { class: 'btn small', type: 'submit', text: t('Set password') }),
        ],
        async () => {
            await api('_customers/' + encodeURIComponent(member.id) + '/password', { method: 'POST', body: { password: password.value } });
            password.value = '';
            return t('The new password is set.');
        },
    );
}

async function customerPoints(holder, member, reload) {
    fill(holder, h('p', { class: 'muted', text: t('Loading…') }));
    let view;
    try {
        view = await api('_offers/points/' + encodeURIComponent(member.id));
    } catch (error) {
        return bizFailed(holder, error);
    }
    const points = h('input', { type: 'number', name: 'points', step: '1', inputmode: 'numeric' });
    const note = h('input', { name: 'note', maxlength: '200' });
    const history = Array.isArray(view.history) ? view.history : [];
    fill(
        holder,
        h('p', {}, h('strong', { text: t('Balance: {0}', view.balance ?? 0) }), view.reward_text ? ' · ' + view.reward_text : '', view.on ? '' : ' · ' + t('The loyalty programme is off.')),
        bizForm(
            { class: 'mb-form mb-inline', 'aria-label': t('Change the points of {0}', member.name) },
            [
                bizField(t('Points to add (or take off with a minus)'), points),
                bizField(t('Note'), note),
                h('button', { class: 'btn small', type: 'submit', text: t('Change points') }),
            ],
            async () => {
                await api('_offers/points/' + encodeURIComponent(member.id), { method: 'POST', body: { points: Number(points.value), note: note.value } });
                await reload();
                return '';
            },
        ),
        history.length
            ? h('ul', { class: 'mb-list' }, history.slice(0, 10).map((entry) => h('li', { text: [bizDay(entry.at), entry.kind, (entry.points > 0 ? '+' : '') + num(entry.points), entry.note || ''].filter(Boolean).join(' · ') })))
            : null,
    );
}

async function renderCustomers(container, spec) {
    const body = bizFrame(container, 'customers', t('Customers'), t('Customers who made an account on the website.'));
    const draw = async () => {
        let answer;
        try {
            answer = await api('_customers');
        } catch (error) {
            return bizFailed(body, error);
        }
        const members = Array.isArray(answer && answer.members) ? answer.members : [];
        if (!members.length) return fill(body, h('p', { class: 'empty', text: t('No customer accounts yet.') }));
        const withPoints = members.some((m) => m.points !== undefined);
        const rowsOf = [];
        for (const member of members) {
            const panel = h('tr', { class: 'mb-edit-row', hidden: true }, h('td', { colspan: '8' }));
            const open = (button, draws) => () => {
                const same = !panel.hidden && panel.dataset.open === button.textContent;
                panel.hidden = same;
                panel.dataset.open = same ? '' : button.textContent;
                if (!same) draws(panel.firstChild);
            };
            const password = h('button', { class: 'btn small ghost', type: 'button', text: t('Set password') });
            password.addEventListener('click', open(password, (cell) => fill(cell, customerPasswordForm(member))));
            const points = spec.offers ? h('button', { class: 'btn small ghost', type: 'button', text: t('Points') }) : null;
            if (points) points.addEventListener('click', open(points, (cell) => customerPoints(cell, member, () => customerPoints(cell, member, draw))));
            rowsOf.push(
                h(
                    'tr',
                    { dataset: { customer: String(member.id) } },
                    h('td', { class: 'mb-name', text: member.name }),
                    h('td', { text: member.email }),
                    h('td', { text: member.phone || '' }),
                    h('td', { text: num(member.since || '') }),
                    h('td', { text: num((member.orders ?? 0) + ' / ' + (member.bookings ?? 0)) }),
                    withPoints ? h('td', { text: num(member.points ?? 0) }) : null,
                    h('td', { text: member.offers === true ? t('Yes') : member.offers === false ? t('No') : t('Not asked') }),
                    h(
                        'td',
                        { class: 'mb-row-actions' },
                        password,
                        ' ',
                        points,
                        ' ',
                        bizConfirm(t('Delete'), t('Delete the account of {0}?', member.name), async () => {
                            await api('_customers/' + encodeURIComponent(member.id), { method: 'DELETE' });
                            toast(t('The account was deleted.'), 'ok');
                            await draw();
                        }),
                    ),
                ),
                panel,
            );
        }
        fill(
            body,
            bizTable([t('Name'), t('Email'), t('Phone'), t('Since'), t('Orders / bookings'), withPoints ? t('Points') : null, t('Offers by email'), t('Actions')], rowsOf),
        );
    };
    await draw();
}

// ---- offers and loyalty --------------------------------------------------------------------------------

const OFFER_KINDS = [
    ['percent', 'Percent off'],
    ['amount', 'Money off'],
    ['free_delivery', 'Free delivery'],
];
const OFFER_DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
const OFFER_TYPES = [
    ['collection', 'Collection'],
    ['delivery', 'Delivery'],
    ['table', 'At a table'],
];

function offerWhen(offer) {
    const parts = [];
    if (offer.starts || offer.ends) parts.push([offer.starts || '…', offer.ends || '…'].join(' – '));
    if (Array.isArray(offer.days) && offer.days.length && offer.days.length < 7) parts.push(offer.days.map((d) => t(OFFER_DAYS[d - 1] || '')).join(' '));
    if (offer.from && offer.until) parts.push(offer.from + '–' + offer.until);
    if (offer.first_order) parts.push(t('first order'));
    if (offer.lapsed_days > 0) parts.push(t('back after {0} days', offer.lapsed_days));
    return num(parts.join(' · ') || t('Always'));
}

function offerForm(view, offer, done) {
    const value = offer || {};
    const sign = view.currency || currency();
    const input = (name, attrs = {}) => h('input', { name, ...attrs });
    const title = input('title', { maxlength: '80', value: value.title || '' });
    const kind = h('select', { name: 'kind' }, OFFER_KINDS.map(([id, label]) => h('option', { value: id, selected: (value.kind || 'percent') === id, text: t(label) })));
    const amount = input('value', {
        type: 'number',
        min: '0',
        step: 'any',
        value: value.kind === 'amount' ? String((value.value || 0) / 100) : value.value ? String(value.value) : '',
    });
    amount.id = 'mb-offer-value-' + (offer ? offer.id : 'new');
    const amountLabel = h('span');
    const minSpend = input('min_spend', { type: 'number', min: '0', step: '0.01', value: value.min_spend_pence ? String(value.min_spend_pence / 100) : '' });
    const code = input('code', { maxlength: '20', value: value.code || '', autocapitalize: 'characters' });
    const channel = h(
        'select',
        { name: 'channel' },
        [
            ['both', t('Website and app')],
            ['website', t('Website only')],
            ['app', t('App only')],
        ].map(([id, label]) => h('option', { value: id, selected: (value.channel || 'both') === id, text: label })),
    );
    const types = OFFER_TYPES.map(([id, label]) => ({ id, box: h('input', { type: 'checkbox', value: id, checked: (value.types || []).includes(id) }), label }));
    const days = OFFER_DAYS.map((label, i) => ({ day: i + 1, box: h('input', { type: 'checkbox', checked: (value.days || []).includes(i + 1) }), label }));
    const starts = input('starts', { type: 'date', value: value.starts || '' });
    const ends = input('ends', { type: 'date', value: value.ends || '' });
    const from = input('from', { type: 'time', value: value.from || '' });
    const until = input('until', { type: 'time', value: value.until || '' });
    const first = h('input', { type: 'checkbox', checked: !!value.first_order });
    const lapsed = input('lapsed_days', { type: 'number', min: '0', max: '365', value: value.lapsed_days ? String(value.lapsed_days) : '' });
    const perCustomer = input('per_customer', { type: 'number', min: '0', value: value.per_customer ? String(value.per_customer) : '' });
    const maxUses = input('max_uses', { type: 'number', min: '0', value: value.max_uses ? String(value.max_uses) : '' });
    const combine = h('input', { type: 'checkbox', checked: !!value.combine });
    const active = h('input', { type: 'checkbox', checked: value.active !== false });

    const showKind = () => {
        amountLabel.textContent = kind.value === 'percent' ? t('Percent off') : t('Amount off ({0})', sign);
        amount.closest('.field')?.toggleAttribute('hidden', kind.value === 'free_delivery');
    };
    kind.addEventListener('change', showKind);

    // A template fills the form; nothing is saved until the manager saves.
    const templates = Array.isArray(view.templates) ? view.templates : [];
    const template = templates.length && !offer
        ? h('select', { name: 'template' }, h('option', { value: '', text: t('— start from scratch —') }), templates.map((tp) => h('option', { value: tp.id, text: tp.name })))
        : null;
    let fromTemplate = {};
    const form = bizForm(
        { class: 'card mb-form', 'aria-label': offer ? t('Change the offer') : t('Add an offer') },
        [
            h('h3', { text: offer ? t('Change the offer') : t('Add an offer') }),
            template ? bizField(t('Start from'), template) : null,
            h(
                'div',
                { class: 'mb-grid' },
                bizField(t('Title'), title, t('What customers see, e.g. 10% off your first order.')),
                bizField(t('Kind'), kind),
                h('div', { class: 'field' }, h('label', { for: amount.id }, amountLabel), amount),
                bizField(t('Minimum spend ({0})', sign), minSpend),
                bizField(t('Code'), code, t('Leave empty for an offer everyone gets. A code is 3 to 20 letters and numbers.')),
                bizField(t('Where'), channel),
                bizField(t('First day'), starts),
                bizField(t('Last day'), ends),
                bizField(t('From'), from),
                bizField(t('Until'), until),
                bizField(t('For customers back after (days)'), lapsed),
                bizField(t('Uses per customer'), perCustomer),
                bizField(t('Uses in all'), maxUses),
            ),
            h('fieldset', { class: 'mb-sections' }, h('legend', { text: t('Orders') }), types.map(({ box, label }) => bizCheck(t(label), box))),
            h('fieldset', { class: 'mb-sections' }, h('legend', { text: t('Days (none: every day)') }), days.map(({ box, label }) => bizCheck(t(label), box))),
            h('div', { class: 'mb-checks' }, bizCheck(t('First order only'), first), bizCheck(t('Can be combined with other offers'), combine), bizCheck(t('Active'), active)),
            h(
                'div',
                { class: 'mb-actions' },
                h('button', { class: 'btn', type: 'submit', text: offer ? t('Save the offer') : t('Add the offer') }),
                offer ? h('button', { class: 'btn ghost', type: 'button', text: t('Cancel'), onclick: () => done(false) }) : null,
            ),
        ],
        async () => {
            const body = {
                ...fromTemplate,
                title: title.value,
                kind: kind.value,
                channel: channel.value,
                code: code.value,
                types: types.filter(({ box }) => box.checked).map(({ id }) => id),
                days: days.filter(({ box }) => box.checked).map(({ day }) => day),
                starts: starts.value,
                ends: ends.value,
                from: from.value,
                until: until.value,
                first_order: first.checked,
                lapsed_days: lapsed.value,
                per_customer: perCustomer.value,
                max_uses: maxUses.value,
                combine: combine.checked,
                active: active.checked,
            };
            if (offer) Object.assign(body, { id: offer.id, on: offer.on, items: offer.items, categories: offer.categories });
            if (kind.value === 'amount') body.value = bizPence(amount.value);
            else if (kind.value === 'percent') body.value = amount.value;
            const pence = minSpend.value.trim() ? bizPence(minSpend.value) : 0;
            body.min_spend_pence = pence === null ? minSpend.value : pence;
            await api('_offers/manage', { method: 'POST', body });
            toast(offer ? t('The offer is saved.') : t('The offer is added.'), 'ok');
            await done(true);
            return '';
        },
    );
    if (template)
        template.addEventListener('change', () => {
            const chosen = templates.find((tp) => tp.id === template.value);
            fromTemplate = {};
            if (!chosen || !chosen.offer) return;
            const o = chosen.offer;
            fromTemplate = { ...o };
            title.value = o.title || chosen.name || '';
            kind.value = o.kind || 'percent';
            amount.value = o.kind === 'amount' ? String((o.value || 0) / 100) : o.value ? String(o.value) : '';
            minSpend.value = o.min_spend_pence ? String(o.min_spend_pence / 100) : '';
            channel.value = o.channel || 'both';
            for (const { id, box } of types) box.checked = (o.types || []).includes(id);
            for (const { day, box } of days) box.checked = (o.days || []).includes(day);
            from.value = o.from || '';
            until.value = o.until || '';
            first.checked = !!o.first_order;
            lapsed.value = o.lapsed_days ? String(o.lapsed_days) : '';
            perCustomer.value = o.per_customer ? String(o.per_customer) : '';
            showKind();
        });
    showKind();
    return form;
}

function loyaltyForm(view, done) {
    const rules = view.loyalty || {};
    const sign = view.currency || currency();
    const on = h('input', { type: 'checkbox', checked: !!rules.on });
    const reward = h(
        'select',
        { name: 'reward' },
        [
            ['points', t('Points')],
            ['stamps', t('Stamp card')],
        ].map(([id, label]) => h('option', { value: id, selected: (rules.reward || 'points') === id, text: label })),
    );
    const earn = h('input', { type: 'number', name: 'earn_per_pound', min: '1', max: '100', value: String(rules.earn_per_pound ?? 1) });
    const rewardPoints = h('input', { type: 'number', name: 'reward_points', min: '10', value: String(rules.reward_points ?? 100) });
    const rewardMoney = h('input', { type: 'number', name: 'reward_money', min: '0.1', step: '0.01', value: String((rules.reward_pence ?? 500) / 100) });
    const stamps = h('input', { type: 'number', name: 'stamps', min: '2', max: '50', value: String(rules.stamps ?? 10) });
    const stampItems = h('textarea', { name: 'stamp_items', rows: '3' });
    stampItems.value = (rules.stamp_items || []).join('\n');
    const expiry = h('input', { type: 'number', name: 'expiry_months', min: '0', max: '60', value: String(rules.expiry_months ?? 12) });
    const pointsPart = h('div', { class: 'mb-grid' }, bizField(t('Points per {0}1', sign), earn), bizField(t('Points for a reward'), rewardPoints), bizField(t('The reward ({0} off)', sign), rewardMoney));
    const stampsPart = h('div', { class: 'mb-grid' }, bizField(t('Stamps for a free one'), stamps), bizField(t('Dishes or drinks that get a stamp (one a line)'), stampItems));
    const showReward = () => {
        pointsPart.hidden = reward.value !== 'points';
        stampsPart.hidden = reward.value !== 'stamps';
    };
    reward.addEventListener('change', showReward);
    showReward();
    return bizForm(
        { class: 'card mb-form', 'aria-label': t('Loyalty programme') },
        [
            h('h3', { text: t('Loyalty programme') }),
            rules.on ? h('p', { class: 'muted', text: [rules.earn, rules.reward_text].filter(Boolean).join(' · ') }) : h('p', { class: 'muted', text: t('The loyalty programme is off.') }),
            bizCheck(t('Customers with an account collect rewards'), on),
            bizField(t('Kind'), reward),
            pointsPart,
            stampsPart,
            bizField(t('Months points last (0: for ever)'), expiry),
            h('button', { class: 'btn', type: 'submit', text: t('Save the programme') }),
        ],
        async () => {
            const pence = bizPence(rewardMoney.value);
            await api('_offers/loyalty', {
                method: 'PUT',
                body: {
                    on: on.checked,
                    reward: reward.value,
                    earn_per_pound: earn.value,
                    reward_points: rewardPoints.value,
                    reward_pence: pence === null ? rewardMoney.value : pence,
                    stamps: stamps.value,
                    stamp_items: stampItems.value.split('\n').map((s) => s.trim()).filter(Boolean),
                    expiry_months: expiry.value,
                },
            });
            toast(t('The programme is saved.'), 'ok');
            await done();
            return '';
        },
    );
}

async function renderOffers(container) {
    const body = bizFrame(container, 'offers', t('Offers'), t('Offers everyone gets appear on the website; offers with a code only for those who type it.'));
    const draw = async () => {
        let view;
        try {
            view = await api('_offers/manage');
        } catch (error) {
            return bizFailed(body, error);
        }
        const offers = Array.isArray(view.offers) ? view.offers : [];
        const list = offers.length
            ? bizTable(
                  [t('Offer'), t('Code'), t('When'), t('Status'), t('Actions')],
                  offers.map((offer) => {
                      const editRow = h('tr', { class: 'mb-edit-row', hidden: true }, h('td', { colspan: '5' }));
                      const edit = h('button', { class: 'btn small ghost', type: 'button', text: t('Change') });
                      edit.addEventListener('click', () => {
                          if (!editRow.hidden) {
                              editRow.hidden = true;
                              return fill(editRow.firstChild);
                          }
                          fill(
                              editRow.firstChild,
                              offerForm(view, offer, async (saved) => {
                                  if (saved) return draw();
                                  editRow.hidden = true;
                                  fill(editRow.firstChild);
                                  edit.focus();
                              }),
                          );
                          editRow.hidden = false;
                      });
                      return [
                          h(
                              'tr',
                              { dataset: { offer: offer.id } },
                              h('td', {}, h('strong', { class: 'mb-name', text: offer.title || offer.label || '' }), offer.title && offer.label && offer.label !== offer.title ? h('div', { class: 'muted', text: offer.label }) : null),
                              h('td', {}, offer.code ? h('code', { text: offer.code }) : h('span', { class: 'muted', text: t('None') })),
                              h('td', { text: offerWhen(offer) }),
                              h('td', {}, h('span', { class: ['pill', offer.active ? 'on' : 'off'], text: offer.active ? t('Active') : t('Paused') })),
                              h(
                                  'td',
                                  { class: 'mb-row-actions' },
                                  edit,
                                  ' ',
                                  bizConfirm(t('Remove'), t('Remove this offer?'), async () => {
                                      await api('_offers/manage/' + encodeURIComponent(offer.id), { method: 'DELETE' });
                                      toast(t('The offer was removed.'), 'ok');
                                      await draw();
                                  }),
                              ),
                          ),
                          editRow,
                      ];
                  }),
              )
            : h('p', { class: 'empty', text: t('No offers yet.') });
        fill(body, h('h3', { text: t('Your offers ({0})', offers.length) }), list, offerForm(view, null, draw), loyaltyForm(view, draw));
    };
    await draw();
}

// ---- reports -------------------------------------------------------------------------------------------

function reportValue(report, value) {
    return report.measure === 'revenue' ? money(value) : num(Math.round(Number(value) * 100) / 100);
}

function reportBar(percent) {
    const bar = h('span', { class: 'mb-bar', 'aria-hidden': 'true' });
    bar.style.inlineSize = percent + '%';
    return bar;
}

function reportCard(report, remove) {
    const rowsOf = Array.isArray(report.rows) ? report.rows : [];
    const top = Math.max(0, ...rowsOf.map((r) => Number(r.value) || 0));
    const bars = report.chart !== 'table';
    const card = h(
        'article',
        { class: 'card mb-report', dataset: { report: report.title || '' } },
        h(
            'header',
            { class: 'mb-report-head' },
            h('h3', { text: report.title || t('Report') }),
            report.error ? null : h('span', { class: 'pill', text: t('Total {0}', reportValue(report, report.total ?? 0)) }),
        ),
        report.error
            ? h('p', { class: 'error-text', text: report.error })
            : rowsOf.length
              ? h(
                    'table',
                    { class: 'mb-report-rows' },
                    h('tbody', {}, rowsOf.map((row) =>
                        h(
                            'tr',
                            {},
                            h('th', { scope: 'row', text: num(row.label) }),
                            h(
                                'td',
                                { class: 'mb-bar-cell' },
                                bars && top > 0 ? reportBar(Math.max(2, Math.round(((Number(row.value) || 0) / top) * 100))) : null,
                                h('span', { class: 'mb-bar-value', text: reportValue(report, row.value) }),
                            ),
                        ),
                    )),
                )
              : h('p', { class: 'muted', text: t('Nothing in this period yet.') }),
        typeof report.records === 'number' ? h('p', { class: 'muted mb-small', text: t('From {0} records.', report.records) }) : null,
        remove || null,
    );
    return card;
}

async function renderReports(container) {
    const body = bizFrame(container, 'reports', t('Reports'), t('Your takings, best sellers and busy times, worked out from your records.'));
    const draw = async () => {
        let answer;
        try {
            answer = await api('_reports');
        } catch (error) {
            return bizFailed(body, error);
        }
        const standard = Array.isArray(answer.standard) ? answer.standard : [];
        const mine = Array.isArray(answer.mine) ? answer.mine : [];
        const question = h('textarea', { name: 'question', rows: '2', maxlength: '300' });
        const ask = bizForm(
            { class: 'card mb-form mb-ask', 'aria-label': t('Ask for a report') },
            [
                bizField(t('Ask for a report'), question, t('For example: how many of each pizza sold this month.')),
                h('button', { class: 'btn', type: 'submit', text: t('Make the report') }),
            ],
            async () => {
                await api('_reports/ask', { method: 'POST', body: { question: question.value } });
                toast(t('The report is added to yours.'), 'ok');
                await draw();
                return '';
            },
        );
        fill(
            body,
            answer.canAsk === false ? null : ask,
            mine.length ? h('h3', { text: t('Your reports') }) : null,
            mine.length
                ? h('div', { class: 'mb-reports' }, mine.map((report, n) =>
                      reportCard(
                          report,
                          bizConfirm(t('Remove'), t('Remove this report?'), async () => {
                              await api('_reports/' + n, { method: 'DELETE' });
                              await draw();
                          }),
                      ),
                  ))
                : null,
            standard.length ? h('div', { class: 'mb-reports' }, standard.map((report) => reportCard(report))) : h('p', { class: 'empty', text: t('This app has no orders or bookings to report on.') }),
        );
    };
    await draw();
}

// ---- insights and marketing ----------------------------------------------------------------------------

function insightFacts(facts) {
    if (!facts || typeof facts !== 'object') return null;
    const pct = (value) => (typeof value === 'number' ? (value > 0 ? '+' : '') + num(value) + '%' : '');
    const items = [
        [t('Orders'), num(facts.orders ?? 0), pct(facts.change && facts.change.orders_pct)],
        [t('Takings'), money(facts.revenue ?? 0), pct(facts.change && facts.change.revenue_pct)],
        [t('Average order'), money(facts.average_order ?? 0), ''],
    ];
    const best = Array.isArray(facts.best_sellers) ? facts.best_sellers.filter((b) => b && b.name) : [];
    return [
        h('dl', { class: 'mb-facts' }, items.map(([label, value, change]) => h('div', {}, h('dt', { text: label }), h('dd', {}, value, change ? h('span', { class: 'muted', text: ' ' + change }) : null)))),
        best.length ? h('p', {}, h('strong', { text: t('Best sellers') + ': ' }), best.slice(0, 5).map((b) => b.name + ' (' + num(b.qty ?? '') + ')').join(', ')) : null,
    ];
}

function marketingAnswer(answer) {
    const copy = (text) => {
        const button = h('button', { class: 'btn small ghost', type: 'button', text: t('Copy') });
        button.addEventListener('click', async () => {
            try {
                await navigator.clipboard.writeText(text);
                toast(t('Copied.'), 'ok');
            } catch {
                toast(t('Select the text and copy it yourself.'));
            }
        });
        return button;
    };
    if (Array.isArray(answer.ideas))
        return h('ol', { class: 'mb-list' }, answer.ideas.map((idea) => h('li', {}, h('strong', { text: idea.title || '' }), h('p', { class: 'mb-pre', text: idea.details || '' }))));
    if (typeof answer.text === 'string') return h('div', { class: 'mb-written' }, h('p', { class: 'mb-pre', text: answer.text }), copy(answer.text));
    const text = [answer.title, answer.body].filter(Boolean).join('\n\n');
    return h('div', { class: 'mb-written' }, answer.title ? h('h4', { text: answer.title }) : null, h('p', { class: 'mb-pre', text: answer.body || '' }), copy(text));
}

function marketingForm() {
    const kind = h(
        'select',
        { name: 'kind' },
        [
            ['message', t('A message to customers')],
            ['instagram', t('An Instagram post')],
            ['facebook', t('A Facebook post')],
            ['ideas', t('Offer ideas')],
        ].map(([id, label]) => h('option', { value: id, text: label })),
    );
    const about = h('input', { name: 'about', maxlength: '300' });
    const result = h('div', { class: 'mb-result', 'aria-live': 'polite' });
    const form = bizForm(
        { class: 'card mb-form mb-marketing', 'aria-label': t('Write a marketing text') },
        [
            h('h3', { text: t('Write a marketing text') }),
            h('div', { class: 'mb-grid' }, bizField(t('What to write'), kind), bizField(t('About'), about, t('For example: our new summer menu.'))),
            h('button', { class: 'btn', type: 'submit', text: t('Write it') }),
            result,
        ],
        async () => {
            fill(result);
            const answer = await api('_marketing/write', { method: 'POST', body: { kind: kind.value, about: about.value } });
            fill(result, marketingAnswer(answer || {}));
            return '';
        },
    );
    return form;
}

async function renderInsights(container) {
    const body = bizFrame(container, 'insights', t('Insights'), t('A short summary of last week’s sales, with ideas for the week ahead.'));
    const draw = (answer) => {
        const suggestions = Array.isArray(answer.suggestions) ? answer.suggestions : [];
        const refresh = bizForm(
            { class: 'mb-inline' },
            [h('button', { class: 'btn ghost', type: 'submit', text: t('Work it out again') })],
            async () => {
                const fresh = await api('_insights/refresh', { method: 'POST' });
                draw(fresh || {});
                return '';
            },
        );
        fill(
            body,
            h(
                'div',
                { class: 'card mb-card mb-insight' },
                h('h3', { text: t('Week of {0} to {1}', answer.week_start || '', answer.week_end || '') }),
                answer.problem ? h('p', { class: 'mb-say error', role: 'alert', text: answer.problem }) : null,
                h('p', { class: 'mb-summary', text: answer.summary || '' }),
                insightFacts(answer.facts),
                suggestions.length ? [h('h4', { text: t('Ideas') }), h('ul', { class: 'mb-list' }, suggestions.map((s) => h('li', { text: String(s) })))] : null,
                answer.generated_at ? h('p', { class: 'muted mb-small', text: t('Worked out {0}', bizDay(answer.generated_at)) + (answer.by_ai ? '' : ' · ' + t('from your numbers alone')) }) : null,
                refresh,
            ),
            marketingForm(),
        );
    };
    try {
        draw((await api('_insights')) || {});
    } catch (error) {
        fill(body, h('p', { class: 'notice error', role: 'alert', text: error.message }), marketingForm());
    }
}

// ---- printing ------------------------------------------------------------------------------------------

// A printer id the settings accept: 2 to 12 lower-case letters and digits, not used by another printer.
function printerId(name, taken) {
    const base = (String(name).toLowerCase().replace(/[^a-z0-9]/g, '') || 'printer').slice(0, 12).padEnd(2, '0');
    let id = base;
    for (let n = 2; taken.includes(id); n++) id = base.slice(0, 12 - String(n).length) + n;
    return id;
}

function ordersTableOf(spec) {
    if (spec.tableQr && typeof spec.tableQr.orders === 'string') return spec.tableQr.orders;
    const table = (spec.tables || []).find((tb) => /order/i.test(tb.id));
    return table ? table.id : '';
}

function printTicketTools(view, spec) {
    const printers = Array.isArray(view.printers) ? view.printers : [];
    const order = h('input', { name: 'order', type: 'number', min: '1', inputmode: 'numeric' });
    const printer = h('select', { name: 'printer' }, printers.map((p) => h('option', { value: p.id, text: p.name })));
    const style = h(
        'select',
        { name: 'style' },
        [
            ['full', t('Full receipt')],
            ['kitchen', t('Kitchen ticket')],
        ].map(([id, label]) => h('option', { value: id, text: label })),
    );
    const preview = h('div', { class: 'mb-ticket' });
    const table = ordersTableOf(spec);
    const showTicket = h('button', { class: 'btn ghost', type: 'button', text: t('Show the ticket') });
    const said = h('div', { class: 'mb-said' });
    showTicket.addEventListener('click', async () => {
        bizSay(said, '');
        try {
            const paper = (printers.find((p) => p.id === printer.value) || {}).paper || 80;
            // The owner types the number the customer was given, not the record's id.
            const ticket = await api('_print/ticket', { query: { number: order.value, table, style: style.value, paper } });
            // The ticket is the server's printable page: it stays in a frame of its own where no script runs.
            const frame = h('iframe', { class: 'mb-ticket-frame', title: ticket.title || t('Ticket'), sandbox: 'allow-same-origin allow-modals' });
            frame.srcdoc = String(ticket.html || '');
            const print = h('button', { class: 'btn small', type: 'button', text: t('Print from this computer') });
            print.addEventListener('click', () => frame.contentWindow && frame.contentWindow.print());
            fill(preview, h('p', {}, h('strong', { text: ticket.title || '' }), ' ', print), frame);
        } catch (error) {
            bizSay(said, error.message, 'error');
        }
    });
    return bizForm(
        { class: 'card mb-form', 'aria-label': t('Print an order') },
        [
            h('h3', { text: t('Print an order') }),
            h('div', { class: 'mb-grid' }, bizField(t('Order number'), order), printers.length ? bizField(t('Printer'), printer) : null, bizField(t('Ticket'), style)),
            h('div', { class: 'mb-actions' }, printers.length ? h('button', { class: 'btn', type: 'submit', text: t('Send to the printer') }) : null, showTicket),
            said,
            preview,
        ],
        async () => {
            const answer = await api('_print/order', { method: 'POST', body: { number: order.value, printer: printer.value, table } });
            return t('Sent to the printer (job {0}).', answer && answer.job);
        },
    );
}

// What a job printed, by the number the customer knows; an order deleted since has none.
function printedWhat(job) {
    if (!job.order) return t('Test page');
    return job.order.number === undefined || job.order.number === null ? t('A removed order') : t('Order #{0}', job.order.number);
}

async function renderPrinting(container, spec) {
    const body = bizFrame(container, 'printing', t('Printing'), t('Receipt printers in the shop, and what they printed lately.'));
    const draw = async () => {
        let view;
        try {
            view = await api('_print');
        } catch (error) {
            return bizFailed(body, error);
        }
        const printers = Array.isArray(view.printers) ? view.printers : [];
        const jobs = Array.isArray(view.jobs) ? view.jobs : [];
        const saveList = async (list) => {
            await api('_print/settings', { method: 'PUT', body: { printers: list } });
            await draw();
        };
        const autoPrint = h('input', { type: 'checkbox', checked: view.print_orders !== false });
        autoPrint.addEventListener('change', async () => {
            autoPrint.disabled = true;
            try {
                await api('_print/settings', { method: 'PUT', body: { print_orders: autoPrint.checked } });
                toast(t('Saved.'), 'ok');
            } catch (error) {
                autoPrint.checked = !autoPrint.checked;
                toast(error.message, 'error');
            } finally {
                autoPrint.disabled = false;
            }
        });
        const list = printers.length
            ? bizTable(
                  [t('Printer'), t('Address'), t('Paper'), t('Ticket'), t('Actions')],
                  printers.map((p) => {
                      const test = h('button', { class: 'btn small ghost', type: 'button', text: t('Test print') });
                      test.addEventListener('click', async () => {
                          test.disabled = true;
                          try {
                              await api('_print/test', { method: 'POST', body: { printer: p.id } });
                              toast(t('A test page is on its way to {0}.', p.name), 'ok');
                              await draw();
                          } catch (error) {
                              toast(error.message, 'error');
                              test.disabled = false;
                          }
                      });
                      return h(
                          'tr',
                          { dataset: { printer: p.id } },
                          h('td', { class: 'mb-name', text: p.name }),
                          h('td', { text: p.address }),
                          h('td', { text: num(p.paper) + ' mm' }),
                          h('td', { text: p.style === 'kitchen' ? t('Kitchen ticket') : t('Full receipt') }),
                          h('td', { class: 'mb-row-actions' }, view.manage ? [test, ' ', bizConfirm(t('Remove'), t('Remove {0}?', p.name), () => saveList(printers.filter((o) => o.id !== p.id)))] : null),
                      );
                  }),
              )
            : h('p', { class: 'empty', text: t('No printers yet.') });
        const name = h('input', { name: 'name', maxlength: '40' });
        const address = h('input', { name: 'address', maxlength: '80', placeholder: '192.168.1.50' });
        const paper = h('select', { name: 'paper' }, ['80', '58'].map((mm) => h('option', { value: mm, text: mm + ' mm' })));
        const style = h(
            'select',
            { name: 'style' },
            [
                ['full', t('Full receipt')],
                ['kitchen', t('Kitchen ticket')],
            ].map(([id, label]) => h('option', { value: id, text: label })),
        );
        const auto = h('input', { type: 'checkbox', checked: true });
        const add = bizForm(
            { class: 'card mb-form', 'aria-label': t('Add a printer') },
            [
                h('h3', { text: t('Add a printer') }),
                h('div', { class: 'mb-grid' }, bizField(t('Name'), name, t('e.g. Kitchen')), bizField(t('Address in the shop'), address, t('Its network address, like 192.168.1.50.')), bizField(t('Paper'), paper), bizField(t('Ticket'), style)),
                bizCheck(t('Prints new orders by itself'), auto),
                h('button', { class: 'btn', type: 'submit', text: t('Add the printer') }),
            ],
            async () => {
                const entry = { id: printerId(name.value, printers.map((p) => p.id)), name: name.value, link: 'network', address: address.value, paper: Number(paper.value), style: style.value };
                if (!auto.checked) entry.auto = false;
                await saveList([...printers, entry]);
                toast(t('The printer is added.'), 'ok');
                return '';
            },
        );
        fill(
            body,
            view.manage ? bizCheck(t('Print new orders as they come in'), autoPrint) : null,
            list,
            view.manage ? add : null,
            printTicketTools(view, spec),
            h('h3', { text: t('Recent print jobs') }),
            jobs.length
                ? bizTable(
                      [t('When'), t('Printer'), t('What'), t('State')],
                      jobs.map((job) =>
                          h(
                              'tr',
                              {},
                              h('td', { text: bizDay(job.created) }),
                              h('td', { text: job.printer_name || job.printer || '' }),
                              h('td', { text: printedWhat(job) }),
                              h('td', {}, h('span', { text: [job.state, job.error].filter(Boolean).join(': ') }), job.stuck ? h('span', { class: 'pill off', text: t('Stuck') }) : null),
                          ),
                      ),
                  )
                : h('p', { class: 'muted', text: t('Nothing printed yet.') }),
        );
    };
    await draw();
}

// ---- QR codes ------------------------------------------------------------------------------------------

const SVG = 'http://www.w3.org/2000/svg';

// The server's QR picture redrawn from its squares only: no markup of its own reaches the page.
function qrPicture(svgText, label) {
    let source = null;
    try {
        source = new DOMParser().parseFromString(String(svgText || ''), 'image/svg+xml').documentElement;
    } catch {}
    if (!source || source.localName !== 'svg' || source.getElementsByTagName('parsererror').length) return h('div', { class: 'ph mb-qr', text: t('No picture') });
    const svg = document.createElementNS(SVG, 'svg');
    const viewBox = source.getAttribute('viewBox');
    if (viewBox && /^[\d.\s-]+$/.test(viewBox)) svg.setAttribute('viewBox', viewBox);
    svg.setAttribute('class', 'mb-qr');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', label);
    for (const part of source.querySelectorAll('rect, path')) {
        const copy = document.createElementNS(SVG, part.localName);
        for (const name of ['x', 'y', 'width', 'height', 'd']) {
            const value = part.getAttribute(name);
            if (value !== null && /^[\d.\s,a-zA-Z-]*$/.test(value)) copy.setAttribute(name, value);
        }
        const colour = part.getAttribute('fill');
        if (colour && /^#[0-9a-fA-F]{3,8}$/.test(colour)) copy.setAttribute('fill', colour);
        svg.append(copy);
    }
    return svg;
}

const scriptLoads = new Map();
// Adds a script of this site once and waits for it; later calls share the first load.
function loadScript(src) {
    if (!scriptLoads.has(src)) {
        scriptLoads.set(
            src,
            new Promise((resolve, reject) => {
                const script = document.createElement('script');
                const nonce = document.querySelector('script[nonce]')?.nonce;
                if (nonce) script.nonce = nonce;
                script.src = src;
                script.addEventListener('load', () => resolve());
                script.addEventListener('error', () => {
                    scriptLoads.delete(src);
                    script.remove();
                    reject(new Error(t('The QR studio couldn’t be loaded.')));
                });
                document.head.append(script);
            }),
        );
    }
    return scriptLoads.get(src);
}

async function openStudio(holder) {
    fill(holder, h('p', { class: 'muted', text: t('Loading the QR studio…') }));
    try {
        await loadScript('/qr-paint.js');
        await loadScript('/qr-studio.js');
    } catch (error) {
        return fill(holder, h('p', { class: 'notice error', role: 'alert', text: error.message }));
    }
    const studio = globalThis.hlQrStudio;
    if (!studio || typeof studio.open !== 'function') return fill(holder, h('p', { class: 'notice', role: 'status', text: t('The QR studio isn’t available in this version yet.') }));
    fill(holder);
    try {
        await studio.open(holder, { api, t });
    } catch (error) {
        fill(holder, h('p', { class: 'notice error', role: 'alert', text: (error && error.message) || t('The QR studio couldn’t be opened.') }));
    }
}

async function renderQr(container) {
    const body = bizFrame(container, 'qr', t('QR codes'), t('Print a card for each table: guests scan it to order to their table.'));
    const studio = h('div', { class: 'mb-studio' });
    let links;
    try {
        const answer = await api('_tableqr', { query: { origin: location.origin } });
        const tables = Array.isArray(answer && answer.tables) ? answer.tables : [];
        links = [
            h('p', { class: ['mb-say', answer.on ? 'ok' : 'info'], text: answer.on ? t('Ordering at the table is on.') : t('Ordering at the table is off: the links open the website without a table.') }),
            tables.length
                ? h(
                      'ul',
                      { class: 'mb-qr-list' },
                      tables.map((table) =>
                          h(
                              'li',
                              { class: 'card mb-qr-card', dataset: { table: String(table.number) } },
                              h('h3', { text: t('Table {0}', table.number) }),
                              qrPicture(table.svg, t('QR code of table {0}', table.number)),
                              h('a', { class: 'mb-qr-link', href: table.url, target: '_blank', rel: 'noopener', text: table.url }),
                          ),
                      ),
                  )
                : h('p', { class: 'empty', text: t('No tables yet: add them to your tables list.') }),
        ];
    } catch (error) {
        links = h('p', { class: 'mb-say info', role: 'status', text: error.message });
    }
    fill(body, h('div', { class: 'mb-qr-tables' }, h('h3', { text: t('Table links') }), links), h('h3', { text: t('QR studio') }), studio);
    await openStudio(studio);
}

managerSections.push(
    { id: 'customers', label: t('Customers'), order: 62, when: (spec) => !!spec.customers, render: renderCustomers },
    { id: 'offers', label: t('Offers'), order: 64, when: (spec) => !!spec.offers, render: renderOffers },
    { id: 'reports', label: t('Reports'), order: 66, when: () => true, render: renderReports },
    { id: 'insights', label: t('Insights'), order: 68, when: () => true, render: renderInsights },
    { id: 'printing', label: t('Printing'), order: 70, when: () => true, render: renderPrinting },
    {
        id: 'qr',
        label: t('QR codes'),
        order: 72,
        when: (spec) => !!spec.tableQr || !!BOOT.restaurantDesign || (spec.tables || []).some((tb) => /menu/i.test(tb.id)),
        render: renderQr,
    },
);
